# Keys typed into the console during a drive (INPUT): the letters land in the console's line and drive
# nothing in the game; once the console is closed, the same key on the road does its job. Both frames
# are photographed (F10) and the host writes down what each drew (--drawn-text).
# cmake -DKAVRENTA=... -DDATA=... -DHOME=... -DINPUT=... -P console_typing_case.cmake
include("${CMAKE_CURRENT_LIST_DIR}/photographed_run.cmake")
photographed_run(840 2 lines)
list(GET lines 0 typed)
list(GET lines 2 pressed)
foreach(shown "How is the weather ahead" "Competition")
  string(FIND "${typed}" "${shown}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "a key typed into the console reached the game (\"${shown}\" is drawn):\n${typed}")
  endif()
endforeach()
string(FIND "${typed}" "Prestige" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the game's HUD does not show once the console closes:\n${typed}")
endif()
string(FIND "${pressed}" "How is the weather ahead" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the CB radio's key on the road did not open its menu:\n${pressed}")
endif()
