#!/bin/sh
# korvat prefetches the code between marker functions as a key comes in: that
# of a typed character, then that of the other common keys. Where the link did
# not lay out the functions cmake/hot_functions.txt lists between them, or they
# lie further apart than korvat takes for its own layout, keys cost more and
# nothing else shows it; so too where the list no longer names the prefetch.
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
  $0 == "korvat_hot_text_begin" { part = 1; next }
  $0 == "korvat_hot_text_end" { part = 2; listed++; next }
  $0 == "korvat_warm_text_end" { part = 0; listed++; next }
  part && ($0 in at) { want[$0] = part }
  function apart(from, to, what) {
    if (at[to] <= at[from] || at[to] - at[from] > most) {
      printf "the %s markers are %d bytes apart; at most %d\n", what, at[to] - at[from], most
      exit 1
    }
  }
  END {
    if (listed != 2) { print "the list has not both end markers"; exit 1 }
    if (!("korvat_hot_text_begin" in at) || !("korvat_hot_text_end" in at) ||
        !("korvat_warm_text_end" in at)) {
      print "the program has not all three markers"; exit 1
    }
    apart("korvat_hot_text_begin", "korvat_hot_text_end", "first")
    apart("korvat_hot_text_end", "korvat_warm_text_end", "second")
    bound[1] = "korvat_hot_text_begin"; bound[2] = "korvat_hot_text_end"
    bound[3] = "korvat_warm_text_end"
    for (f in want) {
      n[want[f]]++
      if (at[f] < at[bound[want[f]]] || at[f] >= at[bound[want[f] + 1]]) {
        print f " lies outside its markers"; bad = 1
      }
    }
    if (n[1] == 0 || n[2] == 0) { print "a part between the markers has none of its functions"; exit 1 }
    # The prefetch runs first for every key: a list written before its name
    # changed leaves it on a page of its own.
    for (f in at) {
      if (f !~ /^_ZN6korvat13warmHotMemory/) continue
      warm = 1
      if (at[f] < at[bound[1]] || at[f] >= at[bound[2]]) { print f " lies outside the first part"; bad = 1 }
    }
    if (!warm) { print "the program has no warmHotMemory"; exit 1 }
    if (bad) exit 1
    printf "%d and %d functions in %d and %d bytes between the markers\n", n[1], n[2],
      at[bound[2]] - at[bound[1]], at[bound[3]] - at[bound[2]]
  }' "$symbols" "$list"
