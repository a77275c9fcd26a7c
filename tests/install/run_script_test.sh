#!/bin/sh
# tools/run as people without the test tools meet it, each case in a copy of
# tools/ with stand-ins for the compiler, CMake, Ninja, apt-get and sudo on a
# PATH that holds nothing else but the shell's basic utilities:
# - all there: the build's output is kept off the screen, the program starts
#   in the caller's folder with the caller's arguments;
# - the build fails: its output is shown, and the status is not 0;
# - tools missing, not root, no sudo: what is missing and how to install it,
#   and nothing is installed;
# - tools missing as root: only the program's packages are installed, waiting
#   for another apt's lock.
#   run_script_test.sh SOURCE-DIR
set -eu
source_dir=$1
. "$(dirname "$0")/lib.sh"
make_scratch run-script

# A fresh tree holding the scripts, and a PATH of the basic utilities only.
new_case() {
  case_dir="$scratch/$1"
  tree="$case_dir/tree" bin="$case_dir/bin" calls="$case_dir/calls"
  mkdir -p "$tree/tools" "$bin"
  cp "$source_dir/tools/run" "$source_dir/tools/setup" "$tree/tools/"
  : >"$calls"
  for tool in sh cat sed grep mkdir dirname printf tr rm chmod cp; do
    real=$(command -v "$tool") || fail "no $tool on this machine"
    ln -s "$real" "$bin/$tool"
  done
}

# A stand-in that records its arguments, then runs the given shell text.
fake() {
  name=$1 body=$2
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n%s\n' "$name" "$calls" "$body" >"$bin/$name"
  chmod +x "$bin/$name"
}

fake_build_tools() {
  fake c++ 'exit 0'
  fake ninja 'exit 0'
  fake cmake 'case "$1" in
  --version) echo "cmake version 3.25.1" ;;
  --preset) echo "-- Configuring done"; echo "-- Generating done" >&2 ;;
  --build)
    echo "[1/2] Building CXX object korvat.o"
    mkdir -p build/default
    cp "'"$case_dir/korvat"'" build/default/korvat ;;
esac'
  # The program: where it was started and with what, then its last words.
  cat >"$case_dir/korvat" <<EOF
#!/bin/sh
echo "korvat \$* in \$PWD" >>"$calls"
echo Program exited...
exit 7
EOF
  chmod +x "$case_dir/korvat"
}

# Started from a folder of the caller's own, outside the tree.
run_script() {
  status=0
  here="$case_dir/here"
  mkdir -p "$here"
  (cd "$here" && env -i HOME="$case_dir" PATH="$bin" sh "$tree/tools/run" "$@") \
    >"$case_dir/out" 2>&1 </dev/null || status=$?
  out=$(cat "$case_dir/out")
}

# All there: only the program's own output, and its status.
new_case ready
fake_build_tools
run_script --batch answers.txt
[ "$status" -eq 7 ] || fail "ready: status $status, not the program's 7: $out"
[ "$out" = "Program exited..." ] || fail "ready: more than the program's output on the screen:
$out"
grep -qx "korvat --batch answers.txt in $here" "$calls" ||
  fail "ready: the program did not start in the caller's folder: $(cat "$calls")"
grep -qE "^cmake --preset default\$" "$calls" ||
  fail "ready: not configured by the default preset alone: $(cat "$calls")"
grep -q "Building CXX object" "$tree/build/run.log" || fail "ready: build/run.log lacks the build's output"

# The build fails: its output is shown.
new_case broken
fake_build_tools
fake cmake 'case "$1" in
  --version) echo "cmake version 3.25.1" ;;
  --build) echo "korvat.cpp:1:1: error: expected a declaration"; exit 1 ;;
esac'
run_script
[ "$status" -ne 0 ] || fail "broken: status 0 after a failed build"
case $out in *"error: expected a declaration"*"the build failed"*) ;; *)
  fail "broken: the failed build's output is not shown:
$out" ;; esac

# Not root, no sudo, no compiler, CMake too old, no Ninja: nothing installed.
new_case lacking
fake id 'echo 1000'
fake apt-get 'exit 0'
fake cmake '[ "$1" = --version ] && echo "cmake version 3.18.4"'
run_script
[ "$status" -eq 1 ] || fail "lacking: status $status, not 1: $out"
for said in "a C++ compiler" "CMake 3.25 or newer" "Ninja" \
  "apt-get install g++ libboost-math-dev cmake ninja-build"; do
  case $out in *"$said"*) ;; *) fail "lacking: the message does not say '$said':
$out" ;; esac
done
if grep -qE '^(apt-get|cmake --preset|cmake --build)' "$calls"; then
  fail "lacking: it went on to install or build: $(cat "$calls")"
fi

# Root, Ninja missing: apt-get installs the program's packages and no other.
new_case root
fake_build_tools
rm "$bin/ninja"
fake id 'echo 0'
fake dpkg-query 'case "$3" in
  ninja-build) [ -x "'"$bin"'/ninja" ] && printf "install ok installed" ;;
  *) printf "install ok installed" ;;
esac'
fake apt-get 'case " $* " in *" install "*) printf "#!/bin/sh\nexit 0\n" >"'"$bin"'/ninja"; chmod +x "'"$bin"'/ninja" ;; esac'
run_script
[ "$status" -eq 7 ] || fail "root: status $status, not the program's 7: $out"
installs=$(grep '^apt-get .*install' "$calls") || fail "root: apt-get install not run: $(cat "$calls")"
# Another apt (a fresh machine's unattended upgrades) is waited for.
case $installs in *"-o DPkg::Lock::Timeout="[1-9]*) ;; *) fail "root: apt-get does not wait for the lock: $installs" ;; esac
case $installs in *" ninja-build") ;; *) fail "root: installed other than ninja-build: $installs" ;; esac
for p in g++ cmake libboost-math-dev; do
  grep -q "^dpkg-query .* $p\$" "$calls" || fail "root: did not look for $p"
done
if grep -qE '^dpkg-query .* (libgtest-dev|libvterm-dev|clang|valgrind)$' "$calls"; then
  fail "root: looked for the test tools: $(cat "$calls")"
fi

echo "tools/run: quiet build, failed build shown, missing tools named, only the program's packages installed"
