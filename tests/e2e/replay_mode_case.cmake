# A session recorded on a display that offered 1280 x 1024 alone, 16 bits first, replayed headless in a
# fresh home without a frame budget: the game takes the recorded display's mode, its screenshot has that
# size, and the run ends where the script ends.
# cmake -DKAVRENTA=... -DDATA=... -DHOME=... -DINPUT=... -P replay_mode_case.cmake
include("${CMAKE_CURRENT_LIST_DIR}/png_size.cmake")
file(REMOVE_RECURSE "${HOME}")
execute_process(COMMAND "${KAVRENTA}" --video headless --input "${INPUT}" --data "${DATA}" --home "${HOME}"
                        -default_controls
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the replay failed or did not end by itself (${status}):\n${out}")
endif()
foreach(expected "r_mode is now \"1280x1024x16x60\"" "the run ended: the input script ended")
  string(FIND "${out}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "expected \"${expected}\" in:\n${out}")
  endif()
endforeach()
set(shot "${HOME}/Kavrenta/screenshots/aa_00000.png")
if(NOT EXISTS "${shot}")
  message(FATAL_ERROR "the replay wrote no screenshot:\n${out}")
endif()
png_size("${shot}" size)
if(NOT size STREQUAL "1280x1024")
  message(FATAL_ERROR "the replay's screenshot is ${size}, not the recorded 1280x1024")
endif()
