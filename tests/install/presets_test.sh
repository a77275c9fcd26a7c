#!/bin/sh
# The presets' stand on warnings, read from the compile commands CMake writes
# for each: the default build (README's Install, tools/run) shows a compiler's
# warnings but never fails on one; dev and asan, which tools/check and CI
# build, make every warning an error.
#   presets_test.sh CMAKE SOURCE-DIR
set -eu
cmake=$1 source_dir=$2
. "$(dirname "$0")/lib.sh"
make_scratch presets

for case in default:none dev:all asan:all; do
  preset=${case%%:*} want=${case#*:}
  dir="$scratch/$preset"
  if ! (cd "$source_dir" && "$cmake" --preset "$preset" -B "$dir" -DKORVAT_TESTS=OFF) \
    >"$scratch/$preset.log" 2>&1; then
    cat "$scratch/$preset.log" >&2
    fail "cmake --preset $preset does not configure"
  fi
  # The flags of each compile (not link) statement.
  awk '/^build / { compiling = / CXX_COMPILER__/ } compiling && /^ +FLAGS = / { print }' \
    "$dir/build.ninja" >"$scratch/$preset.flags"
  [ -s "$scratch/$preset.flags" ] || fail "$preset: no compile command in build.ninja"
  total=$(grep -c . "$scratch/$preset.flags")
  errors=$(grep -c -- ' -Werror\( \|$\)' "$scratch/$preset.flags" || true)
  case $want in
    none) [ "$errors" -eq 0 ] || fail "$preset: $errors of $total compile commands make warnings errors" ;;
    all) [ "$errors" -eq "$total" ] ||
      fail "$preset: only $errors of $total compile commands make warnings errors" ;;
  esac
done
echo "presets: default shows warnings, dev and asan make them errors"
