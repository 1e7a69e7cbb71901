# The HUD key during a drive (INPUT): the truck's dials and the main HUD's call-911 icon show as the drive
# begins, go with the key's first press and come back, the same, with its second. Each frame is photographed
# (F10) and the host writes down what it drew (--drawn-text).
# cmake -DKAVRENTA=... -DDATA=... -DHOME=... -DINPUT=... -P hide_hud_case.cmake
include("${CMAKE_CURRENT_LIST_DIR}/photographed_run.cmake")
photographed_run(780 3 lines)
list(GET lines 0 first)
list(GET lines 2 hidden)
list(GET lines 4 again)
string(REGEX REPLACE "^frame [0-9]+: " "" first "${first}")
string(REGEX REPLACE "^frame [0-9]+: " "" again "${again}")
string(FIND "${first}" "911" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the HUD shows no call-911 icon as the drive begins:\n${first}")
endif()
string(FIND "${hidden}" "911" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the call-911 icon stays on the screen once the HUD key hid the HUD:\n${hidden}")
endif()
string(REGEX REPLACE "[0-9][0-9] : [0-9][0-9] [AP]M" "" first_hud "${first}")
string(REGEX REPLACE "[0-9][0-9] : [0-9][0-9] [AP]M" "" again_hud "${again}")
if(NOT first_hud STREQUAL again_hud)
  message(FATAL_ERROR "the HUD shown again differs from the HUD the drive began with:\n${first}\n${again}")
endif()
