# Shared by the install tests; sourced, not run.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A fresh directory that goes away when the script ends, however it ends.
make_scratch() {
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvat-$1.XXXXXX") || fail "cannot make a scratch directory"
  trap 'rm -rf "$scratch"' EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# The files below a directory, one ./relative/path a line, sorted.
files_below() {
  (cd "$1" && find . -type f -o -type l) | LC_ALL=C sort
}

# Drives the given korvat through a run and out again, in a pseudo-terminal.
run_installed() {
  binary=$1 e2e=$2
  [ -x "$e2e" ] || fail "the end-to-end tests are not built: $e2e"
  log="$scratch/e2e.log"
  if ! KORVAT_INSTALLED_BINARY="$binary" "$e2e" --gtest_filter='InstalledBinary.*' >"$log" 2>&1; then
    cat "$log" >&2
    fail "$binary did not pass the end-to-end run"
  fi
  # A test that skipped or was filtered away proves nothing.
  if grep -q '^\[  SKIPPED \]' "$log" || ! grep -q '^\[  PASSED  \] [1-9]' "$log"; then
    cat "$log" >&2
    fail "the end-to-end run of $binary did not take place"
  fi
}

# A program installed for users carries no symbol table.
check_stripped() {
  sections=$(readelf -S -W "$1") || fail "readelf cannot read $1"
  case $sections in *" .symtab "*) fail "$1 is not stripped" ;; esac
}

# `man korvat` and `whatis korvat` as a user of the installed tree has them:
# man finds the page through PATH (bin/ beside share/man/), and whatis reads
# the index that mandb (or dpkg's trigger for it) makes.
check_manual_found() {
  bindir=$1 mandir=$2 page=$3
  for tool in man mandb whatis; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool (man-db) is not installed"
  done
  found=$(env -u MANPATH PATH="$bindir:$PATH" man -w korvat 2>&1) || fail "man -w korvat: $found"
  [ "$found" = "$mandir/$page" ] || fail "man korvat finds '$found', not $mandir/$page"
  shown=$(env -u MANPATH PATH="$bindir:$PATH" MANPAGER=cat MANWIDTH=80 man korvat 2>&1) ||
    fail "man korvat failed: $shown"
  printf '%s\n' "$shown" | grep -q '^KORVAT(1) ' || fail "man korvat shows no KORVAT(1) page:
$shown"
  mandb -q "$mandir" >"$scratch/mandb.log" 2>&1 || { cat "$scratch/mandb.log" >&2; fail "mandb failed"; }
  summary=$(whatis -l -M "$mandir" korvat 2>&1) || fail "whatis korvat: $summary"
  want='korvat \(1\) +- interpolate a T value between two rows of a statistics table'
  printf '%s\n' "$summary" | grep -qxE "$want" || fail "whatis korvat says: $summary"
}
