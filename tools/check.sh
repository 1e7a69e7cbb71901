#!/usr/bin/env bash
# Checks the engine-call list, the folder order of the includes, the formatting and (where the written
# description is at hand) the exact texts, builds everything with
# AddressSanitizer and UndefinedBehaviorSanitizer, runs each fuzz target
# briefly, then every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
cd "$root"
python3 "$root/tools/sync_engine_api.py" --check
python3 "$root/tools/check_includes.py"
bash "$root/tools/check_format.sh"
# The game's messages word for word against its written description, where a copy sits in the shared
# folder beside the repository (the folder that holds its overview.md; KAVRENTA_TEXTS names another place).
overview=$(ls "$root"/../shared/*/overview.md 2>/dev/null | head -n 1 || true)
texts="${KAVRENTA_TEXTS:-${overview%/overview.md}}"
if [ -n "$texts" ] && [ -d "$texts" ]; then
    python3 "$root/tools/check_exact_texts.py" "$texts"
fi
cmake --preset ci >/dev/null
cmake --build --preset ci
bash "$root/tools/fuzz-smoke.sh"
ctest --preset ci -j "$(nproc)"
