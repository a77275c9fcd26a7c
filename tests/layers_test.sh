#!/bin/sh
# Fails when a source includes a header of a layer above its own: the arrows
# run app > windows > console, screen > platform, and posix > vt > platform.
# The test doubles (platform/memory) are for tests, never for the program.
set -eu
cd "$(dirname "$0")/../src"

allowed() {
  case $1 in
    app) echo "app windows console screen platform platform/vt platform/posix" ;;
    windows) echo "windows console screen platform" ;;
    console) echo "console platform" ;;
    screen) echo "screen platform" ;;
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
  for target in $(sed -n 's/^#include "\(.*\)\/[^/]*"$/\1/p' "$file" | LC_ALL=C sort -u); do
    case " $ok " in
      *" $target "*) ;;
      *) echo "$file: includes $target, which is not below $layer"; status=1 ;;
    esac
  done
done
exit "$status"
