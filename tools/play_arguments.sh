#!/usr/bin/env bash
# Prints the host arguments tools/play.sh runs the game with, each ended by a NUL: the given ones, and
# -default_controls where the home keeps no key of the player's yet (a first start, a home without
# settings, or -homeless), so that a new player drives at once (README.md lists the keys). A home that
# keeps the player's keys starts with them, as the options left them: the default bindings would
# replace them.
#
#     play_arguments.sh [host and module arguments]
set -euo pipefail
# True when the home the arguments name (--home DIR, else $XDG_DOCUMENTS_DIR or ~/Documents, as the
# host chooses it) keeps a key binding of the player's in its settings.
home_keeps_keys() {
  local documents="${XDG_DOCUMENTS_DIR:-${HOME:+$HOME/Documents}}" previous=""
  for argument in "$@"; do
    [[ $argument == -homeless ]] && return 1
    [[ $previous == --home ]] && documents=$argument
    previous=$argument
  done
  [[ -n $documents ]] && grep -qE '^(bind_impulse|bind_command) ' "$documents/Kavrenta/config.cfg" 2>/dev/null
}
if [[ " $* " != *" -default_controls "* ]] && ! home_keeps_keys "$@"; then set -- "$@" -default_controls; fi
if (($# > 0)); then printf '%s\0' "$@"; fi
