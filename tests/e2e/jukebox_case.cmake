# The jukebox of a game, played by input only (INPUT): its key opens it, listing the music folder's
# tracks by their titles, and the key's second press closes it. Both frames are photographed (F10) and
# the host writes down what each drew (--drawn-text).
# cmake -DKAVRENTA=... -DDATA=... -DHOME=... -DINPUT=... -P jukebox_case.cmake
include("${CMAKE_CURRENT_LIST_DIR}/expect_shown.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/photographed_run.cmake")
photographed_run(720 2 lines)
list(GET lines 0 open)
list(GET lines 2 closed)
expect_shown("the jukebox" "${open}" "Faster than Wind" "Halvik Night" "Morning Sun" "Ridgeway Morning"
             "Thousand Miles of Wonders")
if(open MATCHES "_|[0-9][0-9]_|\\.ogg")
  message(FATAL_ERROR "the jukebox lists a file name rather than a title (${CMAKE_MATCH_0}):\n${open}")
endif()
string(FIND "${closed}" "Ridgeway Morning" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the jukebox key's second press left the jukebox open:\n${closed}")
endif()
string(FIND "${closed}" "Prestige" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the game's HUD does not show once the jukebox closes:\n${closed}")
endif()
