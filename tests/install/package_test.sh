#!/bin/sh
# Builds the Debian package, checks its contents, control fields and
# copyright file, lets lintian judge it, unpacks it, checks that man and
# whatis find its manual and runs the unpacked program.
#   package_test.sh CPACK BUILD-DIR DEBIAN-VERSION MANUAL-PAGE LICENSE KORVAT-E2E SANITIZED(0|1)
set -eu
cpack=$1 build=$2 version=$3 manual=$4 licence=$5 e2e=$6 sanitized=$7
. "$(dirname "$0")/lib.sh"
make_scratch package
for tool in dpkg-deb lintian; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done

out="$scratch/out"
if ! (cd "$build" && "$cpack" -G DEB -B "$out") >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack -G DEB failed"
fi
set -- "$out"/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single .deb: $*"
deb=$1

for field in Package:korvat "Version:$version" Section:utils Priority:optional; do
  name=${field%%:*} want=${field#*:}
  got=$(dpkg-deb -f "$deb" "$name")
  [ "$got" = "$want" ] || fail "control field $name is '$got', not '$want'"
done
maintainer=$(dpkg-deb -f "$deb" Maintainer)
printf '%s\n' "$maintainer" | grep -qxE '[^<>@]+ <[^<>@ ]+@[^<>@ ]+\.[^<>@ ]+>' ||
  fail "Maintainer is not 'Name <address>': $maintainer"
description=$(dpkg-deb -f "$deb" Description)
[ "$(printf '%s\n' "$description" | wc -l)" -ge 3 ] ||
  fail "Description has no paragraph below its summary: $description"
depends=$(dpkg-deb -f "$deb" Depends)

unpacked="$scratch/unpacked"
dpkg-deb -x "$deb" "$unpacked"
expected='./usr/bin/korvat
./usr/share/doc/korvat/changelog.Debian.gz
./usr/share/doc/korvat/copyright
./usr/share/man/man1/korvat.1.gz'
actual=$(files_below "$unpacked")
[ "$actual" = "$expected" ] || fail "packaged files differ from the expected set:
$actual"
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
gzip -dc "$unpacked/usr/share/man/man1/korvat.1.gz" | cmp -s - "$manual" ||
  fail "the packaged manual page is not doc/korvat.1"
check_stripped "$unpacked/usr/bin/korvat"

# The copyright file grants the terms of LICENSE to the holder LICENSE names:
# its stand-alone licence paragraph, the leading blank and the "." of empty
# lines taken off, is LICENSE below its copyright line.
copyright="$unpacked/usr/share/doc/korvat/copyright"
holder=$(sed -n 's/^Copyright (c) //p' "$licence")
grep -qx "Copyright: $holder" "$copyright" ||
  fail "the copyright file does not name '$holder' as LICENSE does"
sed -n '/^Files: \*$/,/^$/p' "$copyright" | grep -qx 'License: Expat' ||
  fail "the copyright file does not put every file under Expat (MIT)"
# The text after the last "License: Expat", the stand-alone paragraph, to the
# blank line that ends it.
awk '/^License: Expat$/ { text = ""; on = 1; next } /^$/ { on = 0 } on { text = text $0 "\n" }
  END { printf "%s", text }' "$copyright" | sed -e 's/^ //' -e 's/^\.$//' >"$scratch/terms"
sed -n '/^Permission is hereby granted/,$p' "$licence" | cmp -s - "$scratch/terms" ||
  fail "the copyright file's licence text is not LICENSE's"

# lintian: no error, and no warning but those the README explains. A sanitizer
# build is no package anyone ships; lintian rightly finds it lacking.
if [ "$sanitized" = 0 ]; then
  status=0
  # Its temporary files (an ELF cache it leaves behind) in the scratch folder.
  TMPDIR=$scratch lintian --no-cfg "$deb" >"$scratch/lintian.log" 2>&1 || status=$?
  grep -E '^[EW]: ' "$scratch/lintian.log" |
    grep -vE '^W: korvat: (initial-upload-closes-no-bugs|shared-library-lacks-prerequisites) ' \
      >"$scratch/lintian-findings" || true
  if [ "$status" -ne 0 ] || [ -s "$scratch/lintian-findings" ]; then
    cat "$scratch/lintian.log" >&2
    fail "lintian finds fault with $(basename "$deb") (status $status)"
  fi
  lintian_said="lintian finds no error"
else
  lintian_said="lintian not asked (sanitizer build)"
fi

check_manual_found "$unpacked/usr/bin" "$unpacked/usr/share/man" man1/korvat.1.gz
run_installed "$unpacked/usr/bin/korvat" "$e2e"
echo "$(basename "$deb") holds the program, stripped, its manual, copyright and changelog; $lintian_said; man and whatis find the manual; the unpacked korvat runs"
