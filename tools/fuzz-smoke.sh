#!/usr/bin/env bash
# Runs each fuzz target of the sanitized build briefly: fuzz_smoke_NAME, the target fuzz/NAME.cpp around
# the plain driver of fuzz/smoke/, built with the tests by `cmake --build --preset ci`. Each runs on the
# empty input and its whole seed corpus, then on edits of the seeds until FUZZ_SECONDS (5 by default) have
# passed since its start; the edits start from FUZZ_SEED (1 by default), so a failing run repeats.
# Coverage-guided runs of the libFuzzer build: tools/fuzz-run.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# As for the tests: a leak at the end of a run fails it, and an undefined-behaviour report stops the
# target like a crash does.
export ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
shopt -s nullglob
targets=(fuzz/*.cpp)
if ((${#targets[@]} == 0)); then exit 0; fi
names=()
for source in "${targets[@]}"; do names+=("fuzz_smoke_$(basename "$source" .cpp)"); done
# Nothing to do after the test command's build; a run on its own builds what changed.
[[ -f build/ci/build.ninja ]] || cmake --preset ci >/dev/null
cmake --build --preset ci --target "${names[@]}" >/dev/null
# Runs one target; prints its log and fails when it crashed, leaked or reported undefined behaviour,
# keeping the input it died on.
run_target() {
  local name=$1 corpus="fuzz/corpus/$1" work seeds=()
  work=$(mktemp -d)
  [[ -d $corpus ]] && seeds=("$corpus")
  if ! "build/ci/bin/fuzz_smoke_$name" -seconds="${FUZZ_SECONDS:-5}" -seed="${FUZZ_SEED:-1}" -crash="$work/crash" \
    "${seeds[@]}" >"$work/log" 2>&1; then
    echo "fuzz: $name failed"; tail -50 "$work/log"; return 1
  fi
  # A report from a part built without the halting flags still fails the run.
  if grep -q "runtime error:" "$work/log"; then
    echo "fuzz: $name reported undefined behaviour"; grep -m 5 -A 5 "runtime error:" "$work/log"; return 1
  fi
  echo "fuzz: $name $(sed -n 's/^smoke: \([0-9]*\) runs in.*/\1/p' "$work/log") runs"
  rm -rf "$work"
}
# One target per core at a time: the run takes the time of the targets over the cores, not their sum.
jobs_at_once=$(nproc)
failed=0
running=0
for source in "${targets[@]}"; do
  if ((running >= jobs_at_once)); then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_target "$(basename "$source" .cpp)" &
  running=$((running + 1))
done
while ((running > 0)); do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
