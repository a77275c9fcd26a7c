#!/bin/sh
# The manual page must format without a single complaint from either formatter
# that a system may use to show it, and, as man shows it in an 80-column
# terminal, without a word hyphenated or broken at the end of a line: the
# program's texts and key names are quoted to the character.
#   check_manual.sh doc/korvat.1
set -u
page=${1:?usage: check_manual.sh MANUAL-PAGE}
status=0

for tool in mandoc groff man; do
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

# A line that ends in a hyphen (ASCII, or U+2010 as groff writes it in UTF-8)
# straight after a letter or digit is a word split in two.
broken_words() {
  grep -nE '[[:alnum:]](-|‐)$' || true
}
scratch=$(mktemp "${TMPDIR:-/tmp}/korvat-manual.XXXXXX") || exit 1
trap 'rm -f "$scratch"' EXIT
for lang in C.UTF-8 C; do
  shown="man -l (LANG=$lang, MANWIDTH=80)"
  if ! LANG=$lang LC_ALL=$lang MANWIDTH=80 MANPAGER=cat PAGER=cat MAN_KEEP_FORMATTING='' \
    man -l "$page" >"$scratch" 2>&1; then
    printf '%s failed:\n' "$shown" >&2
    cat "$scratch" >&2
    status=1
    continue
  fi
  found=$(LC_ALL=C.UTF-8 broken_words <"$scratch")
  if [ -n "$found" ]; then
    printf '%s breaks words at the end of these lines:\n%s\n' "$shown" "$found" >&2
    status=1
  fi
done
found=$(mandoc -T utf8 "$page" | LC_ALL=C.UTF-8 broken_words)
if [ -n "$found" ]; then
  printf 'mandoc -T utf8 breaks words at the end of these lines:\n%s\n' "$found" >&2
  status=1
fi

exit "$status"
