#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The link check on a small tree whose broken links are known, then on the real
# README.md and docs/*.md.
# Usage: doc_links_test.sh SOURCE_DIR
source "$(dirname "$0")/../support/check_script_test.sh" "$1"
check="$source_dir/scripts/check-doc-links"

mkdir -p "$work/docs"
touch "$work/docs/window.png"
cat >"$work/README.md" <<'MD'
# Tool

![window](docs/window.png) [guide](docs/guide.md) [settings](docs/guide.md#settings-店长设置ini)
[second intro](docs/guide.md#intro-1) [site](https://example.org/#x) [mail](mailto:a@b)
[top](#tool) [missing file](docs/missing.md) [missing anchor](docs/guide.md#nowhere)
`[in code](docs/nothing.md)` and [ref]

```
[in a fence](docs/nothing.md)
```

[ref]: docs/absent.md
MD
cat >"$work/docs/guide.md" <<'MD'
# Intro
## Intro
## Settings: `店长设置.ini`
[back](../README.md#tool) [wrong way back](README.md) [picture anchor](window.png#top)
MD

expected="README.md:5: docs/missing.md: no such file
README.md:5: docs/guide.md#nowhere: no heading with the anchor #nowhere
README.md:12: docs/absent.md: no such file
docs/guide.md:4: README.md: no such file
docs/guide.md:4: window.png#top: an anchor into a file that is not Markdown"

actual=$("$check" "$work")
status=$?
[ "$status" -eq 1 ] || fail "broken links exit $status, expected 1"
[ "$actual" = "$expected" ] || fail "broken links reported as:
$actual
expected:
$expected"

rm "$work/docs/guide.md"
actual=$("$check" "$work")
grep -qF 'README.md:3: docs/guide.md: no such file' <<<"$actual" || fail "a link to a removed guide is not reported: $actual"

if ! output=$("$check" "$source_dir"); then
  fail "README.md and docs/*.md hold broken links:
$output"
fi

finish
