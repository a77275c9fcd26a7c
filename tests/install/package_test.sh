#!/bin/sh
# Builds the Debian package, checks its contents and control fields, unpacks it
# and runs the unpacked program.
#   package_test.sh CPACK BUILD-DIR VERSION MANUAL-PAGE KORVAT-E2E
set -eu
cpack=$1 build=$2 version=$3 manual=$4 e2e=$5
. "$(dirname "$0")/lib.sh"
make_scratch package
command -v dpkg-deb >/dev/null 2>&1 || fail "dpkg-deb is not installed"

out="$scratch/out"
if ! (cd "$build" && "$cpack" -G DEB -B "$out") >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack -G DEB failed"
fi
set -- "$out"/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single .deb: $*"
deb=$1

for field in Package:korvat "Version:$version" Section:utils; do
  name=${field%%:*} want=${field#*:}
  got=$(dpkg-deb -f "$deb" "$name")
  [ "$got" = "$want" ] || fail "control field $name is '$got', not '$want'"
done
depends=$(dpkg-deb -f "$deb" Depends)

listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/korvat ./usr/share/man/man1/korvat.1.gz; do
  printf '%s\n' "$listing" | grep -qxF "$path" || fail "$path is not in the package:
$listing"
done

unpacked="$scratch/unpacked"
dpkg-deb -x "$deb" "$unpacked"
expected='./usr/bin/korvat
./usr/share/man/man1/korvat.1.gz'
actual=$(files_below "$unpacked")
# Each shared library the program needs comes from a package Depends names.
for needed in $(readelf -d "$unpacked/usr/bin/korvat" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
  case $needed in
    libc.so.*|libm.so.*|ld-linux*) package=libc6 ;;
    libstdc++.so.*) package=libstdc++6 ;;
    libgcc_s.so.*) package=libgcc-s1 ;;
    libasan.so.*|libubsan.so.*) continue ;;  # a sanitizer build, never shipped
    *) fail "the program needs $needed, which no Depends entry provides" ;;
  esac
  case $depends in *"$package"*) ;; *) fail "needs $needed but Depends lacks $package: $depends" ;; esac
done
[ "$actual" = "$expected" ] || fail "packaged files differ from the expected set:
$actual"
gzip -dc "$unpacked/usr/share/man/man1/korvat.1.gz" | cmp -s - "$manual" ||
  fail "the packaged manual page is not doc/korvat.1"

run_installed "$unpacked/usr/bin/korvat" "$e2e"
echo "$(basename "$deb") holds the program and its manual; the unpacked korvat runs"
