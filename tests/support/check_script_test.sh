# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the tests of the check scripts under scripts/: the source tree, a
# scratch folder removed at exit, a failure count and the verdict.
# Usage (sourced): source check_script_test.sh SOURCE_DIR
set -uo pipefail

source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
finish() {
  [ "$failures" -eq 0 ] || exit 1
  echo "PASS"
}
