#!/bin/sh
# Installs the build tree as a distribution's packaging would (DESTDIR, prefix
# /usr), checks what lands where, and runs the installed program.
#   install_test.sh CMAKE BUILD-DIR KORVAT-E2E
set -eu
cmake=$1 build=$2 e2e=$3
. "$(dirname "$0")/lib.sh"
make_scratch install

root="$scratch/root"
if ! DESTDIR="$root" "$cmake" --install "$build" --prefix /usr >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log" >&2
  fail "cmake --install failed"
fi

[ -x "$root/usr/bin/korvat" ] || fail "usr/bin/korvat is not installed as an executable"
[ -f "$root/usr/share/man/man1/korvat.1" ] || fail "usr/share/man/man1/korvat.1 is not installed"
expected='./usr/bin/korvat
./usr/share/man/man1/korvat.1'
actual=$(files_below "$root")
[ "$actual" = "$expected" ] || fail "installed files differ from the expected set:
$actual"

run_installed "$root/usr/bin/korvat" "$e2e"
echo "installed into DESTDIR with prefix /usr; the installed korvat runs"
