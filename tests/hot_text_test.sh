#!/bin/sh
# korvat prefetches the code between two marker functions as a key comes in.
# Where the link did not lay out the functions cmake/hot_functions.txt lists
# between them, or they lie further apart than korvat takes for its own
# layout, keys cost more and nothing else shows it.
# Usage: hot_text_test.sh KORVAT HOT_FUNCTIONS MOST_BYTES
set -eu
binary=$1 list=$2 most=$3
command -v nm >/dev/null 2>&1 || { echo "no nm: skipped"; exit 0; }
symbols=$(mktemp)
trap 'rm -f "$symbols"' EXIT
nm --defined-only "$binary" >"$symbols"

awk -v most="$most" '
  function hex(s,   i, n, c) {
    n = 0
    for (i = 1; i <= length(s); i++) {
      c = index("0123456789abcdef", tolower(substr(s, i, 1))) - 1
      n = n * 16 + c
    }
    return n
  }
  FNR == NR { at[$3] = hex($1); next }
  $0 == "korvat_hot_text_begin" { inside = 1; next }
  $0 == "korvat_hot_text_end" { inside = 0; listed = 1; next }
  inside && ($0 in at) { want[$0] = 1 }
  END {
    if (!listed) { print "the list has no markers"; exit 1 }
    if (!("korvat_hot_text_begin" in at) || !("korvat_hot_text_end" in at)) {
      print "the program has no markers"; exit 1
    }
    begin = at["korvat_hot_text_begin"]; end = at["korvat_hot_text_end"]
    if (end <= begin || end - begin > most) {
      printf "the markers are %d bytes apart; at most %d\n", end - begin, most; exit 1
    }
    n = 0
    for (f in want) {
      n++
      if (at[f] < begin || at[f] >= end) { print f " lies outside the markers"; bad = 1 }
    }
    if (n == 0) { print "none of the functions between the markers is in the program"; exit 1 }
    if (bad) exit 1
    printf "%d functions in %d bytes between the markers\n", n, end - begin
  }' "$symbols" "$list"
