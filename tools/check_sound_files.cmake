# Reruns the sound generator and checks that every sound and music file committed under data/ is what
# it makes.
# cmake -DGENERATOR=... -DDATA=data -DOUT=build/sounds -P check_sound_files.cmake
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${GENERATOR}" "${OUT}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the generator failed (${status}):\n${out}")
endif()
execute_process(COMMAND "${GENERATOR}" --list OUTPUT_VARIABLE listed)
string(REPLACE "\n" ";" files "${listed}")
foreach(relative IN LISTS files)
  if(relative STREQUAL "")
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/${relative}" "${DATA}/${relative}" RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "data/${relative} is not what ${GENERATOR} makes; rerun it: ${GENERATOR} data")
  endif()
endforeach()
