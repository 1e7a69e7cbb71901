#!/usr/bin/env bash
# Checks the engine-call list, the folder order of the includes, that no public accessor hands out a
# record for writing and no owner keeps public data beyond the open-records list, that the documents name only paths that exist and the formatting, builds
# everything with AddressSanitizer and UndefinedBehaviorSanitizer, runs each fuzz target of that build
# briefly, then every test. Each step ends with its wall time and the processor time it took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The processor time (user and system) of this script's finished child processes so far, in seconds.
children_seconds() {
  local stat
  read -r -a stat </proc/$$/stat
  echo $(((stat[15] + stat[16]) / $(getconf CLK_TCK)))
}
# Runs one step and says how long it took.
step() {
  local name=$1 started=$SECONDS cpu_before
  shift
  cpu_before=$(children_seconds)
  "$@"
  echo "check: $name: $((SECONDS - started)) s, processor $(($(children_seconds) - cpu_before)) s"
}
step "packages" bash "$root/tools/install-deps.sh"
cd "$root"
step "checks" bash -c 'python3 tools/sync_engine_api.py --check && python3 tools/check_includes.py && python3 tools/check_accessors.py && python3 tools/check_doc_paths.py && bash tools/check_format.sh'
step "build" bash -c 'cmake --preset ci >/dev/null && cmake --build --preset ci'
step "fuzz smoke" bash "$root/tools/fuzz-smoke.sh"
step "tests" ctest --preset ci -j "$(nproc)"
