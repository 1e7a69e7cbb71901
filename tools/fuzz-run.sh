#!/usr/bin/env bash
# Builds one fuzz target as a libFuzzer program (clang, the `fuzz` preset) and runs it coverage-guided
# on its seeds for SECONDS (60 by default); the inputs it finds that reach new code are kept in
# build/fuzz/corpus/NAME for the next run, a crashing one in the current folder. Further arguments go to
# libFuzzer (-jobs=4, -dict=FILE, ...).
#
#     tools/fuzz-run.sh NAME [SECONDS [LIBFUZZER_OPTION...]]
set -euo pipefail
if (($# < 1)); then
  echo "usage: tools/fuzz-run.sh NAME [SECONDS [LIBFUZZER_OPTION...]]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
name=$1
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
if [[ ! -f $root/fuzz/$name.cpp ]]; then
  echo "fuzz-run: no fuzz target fuzz/$name.cpp" >&2
  exit 2
fi
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "fuzz_$name"
work="build/fuzz/corpus/$name"
mkdir -p "$work"
seeds=()
[[ -d fuzz/corpus/$name ]] && seeds=("fuzz/corpus/$name")
# Inputs up to 4096 bytes, or as long as the longest seed, so a seed that reaches deep (a whole saved
# career) is not cut short.
max_len=4096
for seed in fuzz/corpus/"$name"/*; do
  [[ -f $seed ]] || continue
  size=$(stat -c %s "$seed")
  ((size > max_len)) && max_len=$size
done
exec "build/fuzz/bin/fuzz_$name" -max_total_time="$seconds" -max_len="$max_len" "$@" "$work" "${seeds[@]}"
