#!/usr/bin/env bash
# Builds what playing needs (the release host, the engine, the model library and the module) and plays
# the sample game: in a window until the player quits when there is a display, else headless on the
# sample map for 600 frames; then says how the run ended.
# Extra arguments go to the host (for example --frames 600 -map mainland); -default_controls is added
# while the home keeps no key binding of the player's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
cd "$root"
# A release build of its own, configured without the tests and benchmarks: their set-up (the test
# library, the benchmark libraries, the Python interpreter) is no part of a new player's wait.
cmake --preset play >/dev/null
# The host, the module and the model library (the engine library comes with them).
cmake --build --preset play --target kavrenta game psm
if (($# == 0)); then
  if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    set -- --video sdl
  else
    set -- --frames 600 -map mainland
  fi
fi
# The host's arguments: those given, with the default keys bound while the home keeps none of the
# player's (tools/play_arguments.sh).
mapfile -d '' -t arguments < <(bash "$root/tools/play_arguments.sh" "$@")
command=("$root/build/play/bin/kavrenta" --data "$root/data" "${arguments[@]}")
echo "play: ${command[*]}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
set +e
"${command[@]}" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
# The world the game built, the host's own last line (frames, peak memory, what ended it), the exit.
world=$(grep -m 1 -E "^Game map " "$log" || true)
echo "play: world: ${world:-no map loaded (the menu or the editor)}"
grep -E "^kavrenta: [0-9]+ frames" "$log" | sed 's/^kavrenta:/play:/' || true
echo "play: exit status $status"
exit "$status"
