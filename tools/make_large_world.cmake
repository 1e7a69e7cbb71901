# Makes the large world's home under DOCUMENTS: the map, its economy files, its cities, traders and their
# names' translations, and the game block (make_large_world), the new traders' boards
# (make_trader_labels.py), then its static world with a visibility tree (make_world_map), and checks that
# the ground lies under every road and that each city's start place is on a road near its headquarters
# (make_world_map --check).
# cmake -DGENERATOR=... -DWORLD_MAKER=... -DPYTHON=python3 -DDATA=data -DSCALE=10
#       -DDOCUMENTS=build/large_world/scale10 -P make_large_world.cmake
file(REMOVE_RECURSE "${DOCUMENTS}")
execute_process(COMMAND "${GENERATOR}" "${DATA}" "${SCALE}" "${DOCUMENTS}" RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the large world's generator failed (${status}):\n${out}")
endif()
message(STATUS "${out}")
set(home "${DOCUMENTS}/Kavrenta")
execute_process(COMMAND "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/make_trader_labels.py" "${home}" "${DATA}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the traders' boards were not painted (${status}):\n${out}")
endif()
message(STATUS "${out}")
set(map "${home}/maps/large.mbd")
file(MAKE_DIRECTORY "${home}/maps/large")
execute_process(COMMAND "${WORLD_MAKER}" --visibility-tree "${map}" "${home}/maps/large" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the static world's generator failed (${status}):\n${out}")
endif()
message(STATUS "${out}")
execute_process(COMMAND "${WORLD_MAKER}" --check "${map}" "${home}/defs/cities" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  file(REMOVE_RECURSE "${DOCUMENTS}")
  message(FATAL_ERROR "the large world fails the sample's ground and start place check:\n${out}")
endif()
message(STATUS "${out}")
