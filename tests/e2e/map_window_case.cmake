# Runs the host on the sample map in a fresh home with the default controls and an input script that
# presses the map key three times, each followed by the screenshot key, then checks the three
# screenshots by their pixels (tests/e2e/check_picture.py): CITY ("X,Y=RRGGBB;...") after the first
# press, COUNTRY after the second, HIDDEN after the third.
# With DT the frames last DT seconds each (the host's fixed frame time), as on a slow machine.
# cmake -DKAVRENTA=... -DDATA=... -DHOME=... -DINPUT=... -DCITY=... -DCOUNTRY=... -DHIDDEN=... [-DDT=...]
#       -P map_window_case.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run_host.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/check_pixels.cmake")
file(REMOVE_RECURSE "${HOME}")
set(frame_time)
if(DT)
  set(frame_time --dt ${DT})
endif()
run_host("the run" --frames 400 ${frame_time} --input "${INPUT}" --data "${DATA}" --home "${HOME}"
         -map mainland -default_controls)
if(out MATCHES "gmap.esc|has no road map")
  message(FATAL_ERROR "the game map window was not made:\n${out}")
endif()
set(shot 0)
foreach(view CITY COUNTRY HIDDEN)
  string(REPLACE ";" " " pixels "${${view}}")
  separate_arguments(pixels)
  message(STATUS "the ${view} view")
  check_pixels("${HOME}/Kavrenta/screenshots/aa_0000${shot}.png" "${out}" ${pixels})
  math(EXPR shot "${shot} + 1")
endforeach()
