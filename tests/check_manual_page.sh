#!/usr/bin/env bash
# A manual page renders without a single warning, under groff and, where it is installed,
# mandoc's lint; and names the version of the program.
# Usage: check_manual_page.sh PAGE VERSION
set -uo pipefail
page=$1 version=$2
status=0

warnings=$(groff -k -Tutf8 -ww -z -man "$page" 2>&1)
if [ -n "$warnings" ]; then
  printf 'groff warns about %s:\n%s\n' "$page" "$warnings"
  status=1
fi
if command -v mandoc >/dev/null; then
  mandoc -Tlint -W warning "$page" || status=1
fi
if ! grep -q "^\.TH COMBPERM 1 .*\"combperm $version\"" "$page"; then
  echo "$page does not name combperm $version"
  status=1
fi
[ "$status" -eq 0 ] && echo "$page renders cleanly"
exit "$status"
