#!/bin/sh
# The layers test must catch what it is there for: an include planted in each
# room of a copy of src/ that reaches a room above it (or the test doubles)
# must fail it, quoted or angled; the copy as it is must pass. Every include
# is planted at once, each in a file of its own, and each must be named.
set -eu
here=$(dirname "$0")
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -R "$here/../src" "$copy/src"

if ! "$here/layers_test.sh" "$copy/src" >/dev/null; then
  echo "the unchanged tree fails the layers test"
  exit 1
fi

planted=0
plant() {
  room=$1 line=$2
  planted=$((planted + 1))
  printf '%s\n' "$line" >"$copy/src/$room/planted_$planted.cpp"
  printf '%s\t%s\n' "$room/planted_$planted.cpp" "$line" >>"$copy/planted"
}

for room in app windows console screen platform platform/vt; do
  plant "$room" '#include "platform/posix/posix_terminal.h"'
  plant "$room" '#include <platform/command/posix_commands.h>'
done
plant platform/posix '#include "platform/command/shell_launch.h"'
plant platform/command '#include "app/korvat_app.h"'
plant console '#include "windows/toolkit.h"'
plant screen '#  include "console/console.h"'
plant app '#include "platform/memory/fake_clock.h"'
plant app '#include "../platform/posix/posix_files.h"'

if "$here/layers_test.sh" "$copy/src" >"$copy/found"; then
  echo "the layers test passes a tree with $planted upward includes planted"
  exit 1
fi
status=0
while IFS="$(printf '\t')" read -r file line; do
  grep -q "^$file: " "$copy/found" || { echo "not caught: $line in ${file%/*}/"; status=1; }
done <"$copy/planted"
exit "$status"
