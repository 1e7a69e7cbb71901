# The jukebox's time while a track plays, played by input only (INPUT): Play starts the first track and,
# two seconds on, the jukebox shows the position running and the track's length; after Stop it reads
# "00 : 00 / 00 : 00". Both frames are photographed (F10) and the host writes down what each drew.
# cmake -DKAVRENTA=... -DDATA=... -DHOME=... -DINPUT=... -P jukebox_play_case.cmake
include("${CMAKE_CURRENT_LIST_DIR}/photographed_run.cmake")
photographed_run(800 2 lines)
list(GET lines 0 playing)
list(GET lines 2 stopped)
if(NOT playing MATCHES "([0-9][0-9]) : ([0-9][0-9]) / ([0-9][0-9]) : ([0-9][0-9])")
  message(FATAL_ERROR "the jukebox shows no time while a track plays:\n${playing}")
endif()
math(EXPR position "${CMAKE_MATCH_1} * 60 + ${CMAKE_MATCH_2}")
math(EXPR length "${CMAKE_MATCH_3} * 60 + ${CMAKE_MATCH_4}")
if(position LESS 1 OR length LESS 10 OR position GREATER length)
  message(FATAL_ERROR "the playing track's time reads ${CMAKE_MATCH_0}: not a position running within its "
                      "length:\n${playing}")
endif()
string(FIND "${stopped}" "00 : 00 / 00 : 00" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the jukebox still shows a time once the music is stopped:\n${stopped}")
endif()
