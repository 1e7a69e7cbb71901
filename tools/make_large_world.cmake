# Makes the large world's home under DOCUMENTS: the map, its economy files and game block
# (make_large_world), then its static world with a visibility tree (make_world_map), and checks that the ground lies under
# every road and that each city's start place is on a road near its headquarters (make_world_map --check).
# cmake -DGENERATOR=... -DWORLD_MAKER=... -DDATA=data -DSCALE=10 -DDOCUMENTS=build/large_world/scale10
#       -P make_large_world.cmake
file(REMOVE_RECURSE "${DOCUMENTS}")
execute_process(COMMAND "${GENERATOR}" "${DATA}/maps/mainland.mbd" "${DATA}/scripts/game/game.esc" "${SCALE}"
                        "${DOCUMENTS}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the large world's generator failed (${status}):\n${out}")
endif()
message(STATUS "${out}")
set(map "${DOCUMENTS}/Kavrenta/maps/large.mbd")
file(MAKE_DIRECTORY "${DOCUMENTS}/Kavrenta/maps/large")
execute_process(COMMAND "${WORLD_MAKER}" --visibility-tree "${map}" "${DOCUMENTS}/Kavrenta/maps/large" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the static world's generator failed (${status}):\n${out}")
endif()
message(STATUS "${out}")
execute_process(COMMAND "${WORLD_MAKER}" --check "${map}" "${DATA}/defs/cities" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  file(REMOVE_RECURSE "${DOCUMENTS}")
  message(FATAL_ERROR "the large world fails the sample's ground and start place check:\n${out}")
endif()
message(STATUS "${out}")
