#!/usr/bin/env bash
# The test command: builds the tool with its tests and runs them all, with
# warnings as errors, under g++, and under clang++ with AddressSanitizer and
# UndefinedBehaviorSanitizer (a build that holds the libFuzzer targets as
# well); then fuzzes every target for a short while, all side by side. Each
# pass has its own build directory, so no earlier build (build/ of the quick
# start included) can turn tests off; new build trees use Ninja where it is
# installed.
# Where mingw-w64 and Wine are installed, the Windows build comes first: its
# unit tests run under Wine, it is packaged (twice, and the two zips must be
# the same bytes), and the g++ pass runs the end-to-end tests against its
# velmext.exe under Wine as well. The Debian package is made twice as well,
# checked by lintian and its program run on the demo.
# Each stage ends with a line of its time; the run ends with why tests were
# skipped, each reason once, the counts, and last the verdict. Every Wine
# prefix of the run is stopped however the run ends, and at the end no
# process the run started may be left.
# VELMEXT_JOBS caps the parallel jobs (default: the number of CPUs);
# VELMEXT_FUZZ_SECONDS sets the fuzzing time per target (default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
jobs=${VELMEXT_JOBS:-$(nproc 2>/dev/null || echo 2)}
fuzz_seconds=${VELMEXT_FUZZ_SECONDS:-20}
started=$SECONDS
# Every process the run starts inherits this mark, by which the last stage
# finds any that is left.
export VELMEXT_TEST_RUN="$$.$(date +%s%N)"
results=$(mktemp -d)
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then
  export CMAKE_GENERATOR=Ninja
fi
# The Wine prefixes of the build trees, by absolute path, as Wine needs.
prefixes=("$top/build-windows/wineprefix" "$top/build-test/wineprefix")

stop_wine() {
  local prefix
  for prefix in "${prefixes[@]}"; do
    cmake/wine-run.sh --prefix "$prefix" --stop || true
  done
}
trap 'stop_wine; rm -rf "$results"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# "7 min 41 s" for 461 seconds.
duration() {
  if [ "$1" -ge 60 ]; then echo "$(($1 / 60)) min $(($1 % 60)) s"; else echo "$1 s"; fi
}

# The verdict, last: the counts of each stage that ran, or the stage that
# failed.
verdict() {
  local failed=${1:-} name status took counts total=0 passed=0 skipped=0 broken=0 summary=()
  echo
  echo "== stages"
  while IFS=$'\t' read -r name status took; do
    echo "$name: $took$([ "$status" = 0 ] || echo ", FAILED")"
    counts=$results/$name.counts
    if [ "$name" = leftovers ] && [ "$status" = 0 ]; then
      continue
    elif [ -f "$counts" ]; then
      read -r t p s f <"$counts"
      total=$((total + t)) passed=$((passed + p)) skipped=$((skipped + s)) broken=$((broken + f))
      summary+=("$name $t")
    elif [ -f "$results/$name.note" ]; then
      summary+=("$name $(cat "$results/$name.note")")
    else
      summary+=("$name")
    fi
  done <"$results/stages"
  python3 scripts/test_results.py skipped "$results"
  echo "tests: $passed passed, $broken failed, $skipped skipped"
  local joined
  joined=$(printf ', %s' "${summary[@]}")
  if [ -z "$failed" ]; then
    echo "velmext tests: PASS: ${joined:2} in $(duration $((SECONDS - started)))"
  else
    echo "velmext tests: FAIL in $failed: ${joined:2} in $(duration $((SECONDS - started)))"
  fi
}

# stage NAME FUNCTION: runs FUNCTION (with errexit), then says how long it
# took; a stage that fails ends the run.
stage() {
  local name=$1 start=$SECONDS status=0
  echo "== $name"
  set +e
  (
    set -e
    "$2"
  )
  status=$?
  set -e
  local took
  took=$(duration $((SECONDS - start)))
  printf '%s\t%s\t%s\n' "$name" "$status" "$took" >>"$results/stages"
  if [ "$status" != 0 ]; then
    echo "== $name: FAILED after $took"
    verdict "$name"
    exit 1
  fi
  echo "== $name: $took"
}

# run_ctest LABEL CTEST_ARGUMENT...: the counts and skipped tests of the run
# are kept under LABEL.
run_ctest() {
  local label=$1 status=0
  shift
  ctest "$@" --output-junit "$results/$label.xml" || status=$?
  [ ! -f "$results/$label.xml" ] || python3 scripts/test_results.py record "$label" "$results/$label.xml" "$results"
  return "$status"
}

windows_build=()
windows_stage() {
  cmake --preset windows -DVELMEXT_WERROR=ON
  cmake --build --preset windows -j "$jobs"
  # cmake/wine-run.sh tries again a test program that Wine fails to start.
  run_ctest windows --preset windows -j "$jobs" --timeout 300
  bash scripts/package-windows.sh --twice
  # The zip's stripped program extracts the demo as the build's own does
  # (the files, not the exit status, which Wine's loader now and then loses).
  local demo_runs program run
  demo_runs=$(mktemp -d)
  for program in build-windows/velmext.exe build-windows/package/velmext-*-win64/velmext.exe; do
    run=$demo_runs/$(basename "$(dirname "$program")")
    mkdir -p "$run" && cp examples/demo.velm "$run/"
    (cd "$run" && "$top/cmake/wine-run.sh" --prefix "$top/build-windows/wineprefix" "$top/$program" \
      demo.velm /4 </dev/null >/dev/null) || true
  done
  ls "$demo_runs"/velmext-*-win64/DEMO.VELM_4.wav >/dev/null
  diff -r "$demo_runs/build-windows" "$demo_runs"/velmext-*-win64
  rm -rf "$demo_runs"
}

# pass PRESET LABEL [CONFIGURE_ARGUMENT...]
pass() {
  local preset=$1 label=$2
  shift 2
  cmake --preset "$preset" -DVELMEXT_WERROR=ON "$@"
  cmake --build --preset "$preset" -j "$jobs"
  run_ctest "$label" --preset "$preset" -j "$jobs" --timeout 300
}
gxx_stage() { pass test g++ "${windows_build[@]}"; }
asan_stage() { pass sanitize asan; }

package_stage() { bash scripts/package-deb.sh --twice; }

# The targets the sanitizer pass built.
fuzz_stage() {
  bash scripts/fuzz.sh --build-dir build-sanitize "$fuzz_seconds" | tee "$results/fuzz.log"
  echo "$(grep -c ' executions in ' "$results/fuzz.log") x $fuzz_seconds s" >"$results/fuzz.note"
}

# No process the run started may be left once its Wine prefixes are
# stopped.
leftovers_stage() {
  stop_wine
  local prefix left
  for prefix in "${prefixes[@]}"; do
    cmake/wine-run.sh --prefix "$prefix" --check
  done
  # This stage's own shell and those it runs from are not counted.
  env -u VELMEXT_TEST_RUN cmake/processes-with.sh "VELMEXT_TEST_RUN=$VELMEXT_TEST_RUN" "$BASHPID" >"$results/left"
  if [ -s "$results/left" ]; then
    echo "test.sh: processes of this run are still running:" >&2
    cat "$results/left" >&2
    return 1
  fi
}

if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then
  stage windows windows_stage
  windows_build=(-DVELMEXT_WINDOWS_BUILD="$top/build-windows")
else
  echo "test.sh: no mingw-w64 or Wine here; the Windows build is left out" >&2
fi
stage g++ gxx_stage
stage asan asan_stage
stage package package_stage
stage fuzz fuzz_stage
stage leftovers leftovers_stage
verdict
