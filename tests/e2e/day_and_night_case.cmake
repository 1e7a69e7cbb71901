# Photographs the sample map from the player's truck three times in one run: at noon, at 22:00, and at
# 22:00 with the headlights switched on by their key (the time is set by "g_set_time" through keys the
# configuration binds; nothing moves the truck). Then checks the pictures against each other: the
# ground and the road are darker at night than at noon yet not black, the headlights brighten the road
# ahead well above the night, and the tail lights glow red on the truck's back; each named pixel must
# have its colour.
# cmake -DKAVRENTA=... -DDATA=... -DHOME=... -DINPUT=... -DNOON=... -DNIGHT=... -DLIT=... -P day_and_night_case.cmake
# (NOON, NIGHT and LIT are check_picture.py arguments for the three pictures, separated by "|"; "<NOON>"
# and "<NIGHT>" in them stand for the paths of the first two.)
include("${CMAKE_CURRENT_LIST_DIR}/run_host.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/check_pixels.cmake")
file(REMOVE_RECURSE "${HOME}")
set(shots "${HOME}/Kavrenta/screenshots")
set(config "${HOME}/Kavrenta/config.cfg")

first_run("${config}")
file(APPEND "${config}" "bind F7 g_set_time 12\nbind F8 g_set_time 22\n")

run_host("the run" --frames 600 --input "${INPUT}" --data "${DATA}" --home "${HOME}"
         -default_controls -map mainland)
skip_unpainted("${out}")
if(NOT out MATCHES "time of day is 12:00.*time of day is 22:00")
  message(FATAL_ERROR "the keys did not set the time:\n${out}")
endif()
set(shot_NOON "${shots}/aa_00000.png")
set(shot_NIGHT "${shots}/aa_00001.png")
set(shot_LIT "${shots}/aa_00002.png")
foreach(picture NOON NIGHT LIT)
  string(REPLACE "<NOON>" "${shot_NOON}" checks "${${picture}}")
  string(REPLACE "<NIGHT>" "${shot_NIGHT}" checks "${checks}")
  string(REPLACE "|" ";" checks "${checks}")
  message(STATUS "the ${picture} picture")
  check_pixels("${shot_${picture}}" "${out}" ${checks})
endforeach()
