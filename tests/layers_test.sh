#!/bin/sh
# Fails when a source includes a header of a layer above its own: the arrows
# run app > windows > console, screen > platform, and command > posix > vt >
# platform; main() (src/main.cpp) composes them all. The test doubles
# (platform/memory) are for tests, never for the program.
# Usage: layers_test.sh [SRC]  (the tree to look at; src/ beside this file)
set -eu
cd "${1:-$(dirname "$0")/../src}"

allowed() {
  case $1 in
    .) echo ". app windows console screen platform platform/vt platform/posix platform/command" ;;
    app) echo "app windows console screen platform" ;;
    windows) echo "windows console screen platform" ;;
    console) echo "console platform" ;;
    screen) echo "screen platform" ;;
    platform/command) echo "platform/command platform/posix platform/vt platform" ;;
    platform/posix) echo "platform/posix platform/vt platform" ;;
    platform/vt) echo "platform/vt platform" ;;
    platform/memory) echo "platform/memory platform" ;;
    platform) echo "platform" ;;
    *) echo "" ;;
  esac
}

status=0
for file in $(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | LC_ALL=C sort); do
  layer=$(dirname "$file")
  ok=$(allowed "$layer")
  if [ -z "$ok" ]; then
    echo "$file: in no known layer"
    status=1
    continue
  fi
  # Quoted or angled, spaced or not: src/ is on every include path, so
  # <platform/posix/x.h> would reach the room as surely as "platform/posix/x.h".
  for target in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\(.*\)\/[^/]*[">].*$/\1/p' "$file" |
    LC_ALL=C sort -u); do
    case $target in
      app | app/* | windows | windows/* | console | console/* | screen | screen/* | platform | platform/* | ./* | ../* | */../*) ;;
      *) continue ;;  # a system or library header
    esac
    case " $ok " in
      *" $target "*) ;;
      *) echo "$file: includes $target, which is not below $layer"; status=1 ;;
    esac
  done
done
exit "$status"
