#!/bin/sh
# The presets' stand on warnings, read from the compile commands CMake writes
# for each: the default build (README's Install, tools/run) shows a compiler's
# warnings but never fails on one; dev and asan, which tools/check and CI
# build, make every warning an error. The default preset builds the program
# alone, without the test tools; dev and asan build the tests. A build
# configured without a preset or a build type is optimised.
#   presets_test.sh CMAKE SOURCE-DIR
set -eu
cmake=$1 source_dir=$2
. "$(dirname "$0")/lib.sh"
make_scratch presets

# The flags of each compile (not link) statement in build folder $1.
compile_flags() {
  awk '/^build / { compiling = / CXX_COMPILER__/ } compiling && /^ +FLAGS = / { print }' \
    "$1/build.ninja"
}

for case in default:none:OFF dev:all:ON asan:all:ON; do
  preset=${case%%:*} want=${case#*:} tests=${case##*:}
  want=${want%:*}
  (cd "$source_dir" && "$cmake" --preset "$preset" -N) | grep -qx "  KORVAT_TESTS=\"$tests\"" ||
    fail "$preset: the preset does not set KORVAT_TESTS to $tests"
  dir="$scratch/$preset"
  if ! (cd "$source_dir" && "$cmake" --preset "$preset" -B "$dir" -DKORVAT_TESTS=OFF) \
    >"$scratch/$preset.log" 2>&1; then
    cat "$scratch/$preset.log" >&2
    fail "cmake --preset $preset does not configure"
  fi
  compile_flags "$dir" >"$scratch/$preset.flags"
  [ -s "$scratch/$preset.flags" ] || fail "$preset: no compile command in build.ninja"
  total=$(grep -c . "$scratch/$preset.flags")
  errors=$(grep -c -- ' -Werror\( \|$\)' "$scratch/$preset.flags" || true)
  case $want in
    none) [ "$errors" -eq 0 ] || fail "$preset: $errors of $total compile commands make warnings errors" ;;
    all) [ "$errors" -eq "$total" ] ||
      fail "$preset: only $errors of $total compile commands make warnings errors" ;;
  esac
done
dir="$scratch/plain"
"$cmake" -S "$source_dir" -B "$dir" -G Ninja -DKORVAT_TESTS=OFF >"$scratch/plain.log" 2>&1 ||
  { cat "$scratch/plain.log" >&2; fail "cmake -B without a preset does not configure"; }
compile_flags "$dir" >"$scratch/plain.flags"
if grep -v -- ' -O[23s]\( \|$\)' "$scratch/plain.flags" | grep -q .; then
  fail "cmake -B without a build type: compile commands without optimisation"
fi

echo "presets: default builds the program and shows warnings, dev and asan build the tests and make warnings errors; a plain build is optimised"
