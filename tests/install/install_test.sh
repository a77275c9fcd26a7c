#!/bin/sh
# Installs the build tree as a distribution's packaging would (DESTDIR, prefix
# /usr, stripped), checks what lands where, that man and whatis find the
# manual, and runs the installed program.
#   install_test.sh CMAKE BUILD-DIR KORVAT-E2E
set -eu
cmake=$1 build=$2 e2e=$3
. "$(dirname "$0")/lib.sh"
make_scratch install

root="$scratch/root"
if ! DESTDIR="$root" "$cmake" --install "$build" --strip --prefix /usr >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log" >&2
  fail "cmake --install failed"
fi

[ -x "$root/usr/bin/korvat" ] || fail "usr/bin/korvat is not installed as an executable"
[ -f "$root/usr/share/man/man1/korvat.1" ] || fail "usr/share/man/man1/korvat.1 is not installed"
expected='./usr/bin/korvat
./usr/share/doc/korvat/copyright
./usr/share/man/man1/korvat.1'
actual=$(files_below "$root")
[ "$actual" = "$expected" ] || fail "installed files differ from the expected set:
$actual"

check_stripped "$root/usr/bin/korvat"
check_manual_found "$root/usr/bin" "$root/usr/share/man" man1/korvat.1
run_installed "$root/usr/bin/korvat" "$e2e"
echo "installed into DESTDIR with prefix /usr, stripped; man and whatis find the manual; the installed korvat runs"
