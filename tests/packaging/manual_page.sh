#!/usr/bin/env bash
# manual_page.sh BINARY PAGE: the manual page documents exactly the options the game's --help
# lists (each option as it is spelt there, the page's .B/.BI/.BR lines of OPTIONS).
set -euo pipefail
binary=$1 page=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
help=$("$binary" --help) || fail "$binary --help failed"
from_help=$(sed -n 's/^  \(--[a-z][a-z-]*\).*/\1/p' <<<"$help" | sort -u)
[ -n "$from_help" ] || fail "--help lists no options"
# The OPTIONS section, its option lines, with roff's \- read as -.
from_page=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | sed -n 's/^\.B[IR]\{0,1\} \(\\-\\-[a-z\\-]*\).*/\1/p' |
  sed 's/\\-/-/g' | sort -u)
if [ "$from_help" != "$from_page" ]; then
  echo "options of --help and of $page differ (< --help only, > the page only):" >&2
  diff <(echo "$from_help") <(echo "$from_page") >&2 || true
  fail "the manual page does not follow --help"
fi
echo "manual page ok: $(wc -l <<<"$from_help") options"
