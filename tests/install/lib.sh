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
