#!/bin/sh
# The manual page must format without a single complaint from either formatter
# that a system may use to show it.
#   check_manual.sh doc/korvat.1
set -u
page=${1:?usage: check_manual.sh MANUAL-PAGE}
status=0

for tool in mandoc groff; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "check_manual: $tool is not installed" >&2
    exit 1
  fi
done
[ -r "$page" ] || { echo "check_manual: cannot read $page" >&2; exit 1; }

# mandoc says nothing about a clean page; anything it prints is a finding.
out=$(mandoc -T lint -W warning "$page" 2>&1)
if [ -n "$out" ]; then
  printf 'mandoc -T lint -W warning:\n%s\n' "$out" >&2
  status=1
fi

# groff formats to nothing (-z) and reports every kind of warning (-ww) on stderr.
err=$(groff -man -ww -z "$page" 2>&1 >/dev/null)
if [ -n "$err" ]; then
  printf 'groff -man -ww -z:\n%s\n' "$err" >&2
  status=1
fi

exit "$status"
