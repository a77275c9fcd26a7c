#!/bin/sh
# The layers test must catch what it is there for: an include planted in each
# room of a copy of src/ that reaches a room above it (or the test doubles)
# must fail it, quoted or angled; the copy as it is must pass.
set -eu
here=$(dirname "$0")
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT

fresh() {
  rm -rf "$copy/src"
  cp -R "$here/../src" "$copy/src"
}

fresh
if ! "$here/layers_test.sh" "$copy/src" >/dev/null; then
  echo "the unchanged tree fails the layers test"
  exit 1
fi

status=0
plant() {
  room=$1 line=$2
  fresh
  printf '%s\n' "$line" >"$copy/src/$room/planted.cpp"
  if "$here/layers_test.sh" "$copy/src" >/dev/null; then
    echo "not caught: $line in $room/"
    status=1
  fi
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
exit "$status"
