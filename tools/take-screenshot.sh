#!/usr/bin/env bash
# Takes the README's screenshot (docs/screenshot.png): the sample map at noon from the player's truck,
# painted by the host with a fixed seed and frame time, so the same build takes the same picture.
# With --gallery it also takes docs/gallery.md's pictures (docs/gallery/): the main menu, every truck
# and trailer make from three sides (tools/make_gallery.cpp), and the player's truck at noon on a city
# street, at a dock, at a station and at the dealer, the game started there through a copy of the map
# whose start place is moved, the top view, the cab in the rain, and (with sox) spectrograms of the
# engine, the horn and the menus' music. Look at every picture before committing it.
# KAVRENTA_PRESET picks the build (default debug; ci works too).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${KAVRENTA_PRESET:-debug}
gallery=false
if [[ ${1:-} == --gallery ]]; then gallery=true; fi
targets=(kavrenta game psm)
if $gallery; then targets+=(make_gallery); fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target "${targets[@]}" -j3
bin=build/$preset/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r data "$work/data"
# A first short run writes the home's config.cfg; the key that sets the clock to noon is added to it.
"$bin/kavrenta" --frames 2 --data "$work/data" --home "$work" >/dev/null 2>&1
echo 'bind F9 "g_set_time 12"' >>"$work/Kavrenta/config.cfg"

# shot OUTPUT START CAMERA_KEY [MODULE ARGUMENTS]: a run that starts at START ("x,y,z" on the sample map,
# or "-" for the map's own start place), sets noon, chooses the camera by its key ("-" keeps the first;
# 1 the cab, 3 the top view, 4 the side camera) and takes a screenshot after six seconds, copied to
# OUTPUT.
shot() {
  local output=$1 start=$2 camera=$3
  shift 3
  cp data/maps/mainland.mbd "$work/data/maps/mainland.mbd"
  if [[ $start != - ]]; then
    python3 - "$work/data/maps/mainland.mbd" "$start" <<'EOF'
import struct, sys
path, start = sys.argv[1], [float(v) for v in sys.argv[2].split(",")]
with open(path, "r+b") as map_file:
    map_file.seek(-12, 2)  # the start place is the file's last three words
    map_file.write(struct.pack("<3f", *start))
EOF
  fi
  {
    echo '// noon, the camera, then the screenshot key'
    echo '0.1 press F9'
    echo '0.15 release F9'
    # The camera keys act once the world is ready, after about three seconds.
    if [[ $camera != - ]]; then echo "4.0 press $camera" && echo "4.3 release $camera"; fi
    echo '6.0 press F10'
    echo '6.05 release F10'
  } >"$work/shot.inp"
  rm -rf "$work/Kavrenta/screenshots"
  local out
  out=$("$bin/kavrenta" --seed 1 --dt 0.02 --frames 320 --input "$work/shot.inp" --data "$work/data" \
    --home "$work" -default_controls "$@" 2>&1)
  if grep -q "no off-screen OpenGL" <<<"$out"; then
    echo "no off-screen OpenGL on this machine: the screenshot would be black" >&2
    exit 1
  fi
  cp "$work/Kavrenta/screenshots/aa_00000.png" "$output"
  echo "$output written"
}

# rain_shot OUTPUT: the cab in a downpour, as the e2e rain case makes it: a new game saved from the
# in-game menu, its environment section given full cloud cover and rain (tests/e2e/make_rainy_save.py),
# then loaded from the main menu, the cab camera chosen and a screenshot taken.
rain_shot() {
  local output=$1 home=$work/rain
  rm -rf "$home" && mkdir -p "$home"
  "$bin/kavrenta" --frames 900 --input tests/e2e/input/save_game.inp --data "$work/data" --home "$home" >/dev/null 2>&1
  python3 tests/e2e/make_rainy_save.py "$home/Kavrenta/saves/e2e.sav"
  {
    grep -v F10 tests/e2e/input/load_game_and_photograph.inp
    echo '7.0 press 1'
    echo '7.1 release 1'
    echo '9.0 press F10'
    echo '9.05 release F10'
  } >"$work/rain.inp"
  "$bin/kavrenta" --frames 700 --input "$work/rain.inp" --data "$work/data" --home "$home" -default_controls >/dev/null 2>&1
  cp "$home/Kavrenta/screenshots/aa_00000.png" "$output"
  echo "$output written"
}

# spectrogram OUTPUT FILE TITLE [SOX EFFECTS]: a picture of a sound's spectrum over time (sox).
spectrogram() {
  local output=$1 file=$2 title=$3
  shift 3
  sox "$file" -n "$@" spectrogram -x 640 -y 240 -z 80 -t "$title" -o "$output"
  echo "$output written"
}

shot docs/screenshot.png - - -map mainland
if $gallery; then
  mkdir -p docs/gallery
  "$bin/make_gallery" "$work/data" docs/gallery
  shot docs/gallery/menu.png - -
  shot docs/gallery/cab.png - 1 -map mainland
  shot docs/gallery/side_camera.png - 4 -map mainland
  shot docs/gallery/city_street.png -11000,0,10500 - -map mainland
  shot docs/gallery/dealer.png 175,0,12800 - -map mainland
  shot docs/gallery/dock.png 60175,100,-77000 - -map mainland
  shot docs/gallery/station.png -26000,0,1500 - -map mainland
  shot docs/gallery/top_view.png - 3 -map mainland
  rain_shot docs/gallery/cab_rain.png
  # The sounds: the Kestrel's engine as the game pitches it at idle (0.625) and at 3000 revolutions a
  # minute (2.14), three loops of each; its horn; the menus' music.
  if command -v sox >/dev/null; then
    engine=data/makes/truck/kestrel/acc/cabin/engine.ogg
    spectrogram docs/gallery/sound_idle.png "$engine" "Engine at idle" speed 0.625 rate 8000 repeat 2
    spectrogram docs/gallery/sound_throttle.png "$engine" "Engine at full throttle" speed 2.14 rate 16000 repeat 8
    spectrogram docs/gallery/sound_horn.png data/makes/truck/kestrel/acc/cabin/horn.ogg "Horn"
    spectrogram docs/gallery/sound_menu_music.png "data/music/Faster than Wind.ogg" "Menu music" remix 1,2 rate 8000
  else
    echo "no sox: the sounds' spectrograms are left as they were" >&2
  fi
fi
