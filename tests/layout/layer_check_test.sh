#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layer check on a small tree whose faults are known, then on the real src/.
# Usage: layer_check_test.sh SOURCE_DIR
source "$(dirname "$0")/../support/check_script_test.sh" "$1"
check="$source_dir/scripts/check-layers"

# Writes src/FILE with one include a line.
source_file() {
  local file=$1
  shift
  mkdir -p "$work/src/$(dirname "$file")"
  printf '#include "%s"\n' "$@" >"$work/src/$file"
}

for folder in web config ui lists ranking friendlinks codegen history browser alerts cli app; do
  mkdir -p "$work/src/$folder"
done
# Allowed: a lower layer, the own folder (also without a folder name), a system
# header, the subsystems of one layer in one direction, app over everything.
source_file config/settings.h web/text.h config/scan_rules.h scan_rules.h
source_file ranking/search_scan.cpp lists/marketplace.h config/settings.h ui/display.h
source_file history/history_store.h ranking/row_outcome.h
source_file alerts/digest.h history/check_record.h ranking/row_outcome.h
source_file cli/check_command.cpp alerts/digest.h config/settings.h web/text.h
source_file app/main.cpp cli/command_line.h ui/main_form.h alerts/digest.h
printf '#include <vector>\n#include "ui_thread.moc"\n' >"$work/src/ui/ui_thread.cpp"
# Faults: upward includes, a loop between two subsystems, cli reaching ui, a folder
# with no layer.
source_file config/rules.h ranking/search_scan.h
source_file web/page_fetch.h config/settings.h
source_file lists/tracking_lists.h ranking/ranking_engine.h
source_file ranking/row_check.h history/history_store.h
source_file cli/terminal_text.cpp ui/gbk.h
source_file extras/tool.h web/text.h

expected="src/extras: a folder with no layer in scripts/check-layers
src/cli/terminal_text.cpp:1: cli includes ui/gbk.h: the command line runs without a display
src/config/rules.h:1: config includes ranking/search_scan.h from a layer above it
src/lists/tracking_lists.h:1: lists includes ranking/ranking_engine.h from a layer above it
src/web/page_fetch.h:1: web includes config/settings.h from a layer above it
src/history/history_store.h:1: history includes ranking, which depends on it again: history -> ranking -> history"

actual=$("$check" "$work")
status=$?
[ "$status" -eq 1 ] || fail "faults exit $status, expected 1"
[ "$actual" = "$expected" ] || fail "faults reported as:
$actual
expected:
$expected"

if ! output=$("$check" "$source_dir"); then
  fail "src/ includes across its layers:
$output"
fi

finish
