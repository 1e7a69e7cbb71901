# A career in the coast towns, set up from the main menu by input (INPUT): the company starts with the
# scenario's money on the HUD and no time-limit clock, since the scenario has no time limit. The
# frame is photographed (F10) and the host writes down what it drew (--drawn-text).
# cmake -DKAVRENTA=... -DDATA=... -DHOME=... -DINPUT=... -P coast_start_case.cmake
set(MAIN_MENU ON)
include("${CMAKE_CURRENT_LIST_DIR}/photographed_run.cmake")
photographed_run(900 1 lines)
list(GET lines 0 hud)
string(FIND "${hud}" "$20,000Prestige" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the HUD does not show the scenario's $20,000:\n${hud}")
endif()
string(FIND "${hud}" "00 : 00" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the HUD shows a time-limit clock for a scenario without a time limit:\n${hud}")
endif()
