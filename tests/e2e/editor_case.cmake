# Runs the editor ("-edit" with the default controls) in a fresh home with an input script in which a
# map maker builds a map and saves it as NAME through the save dialog, then checks the run's output
# (EXPECT), the files beside the map (the map data ending in the editor's 28-byte trailer, the AI data
# and the route table of a map without loading docks, 8 bytes each) and the last screenshot's PIXELS
# ("X,Y=RRGGBB;...", tests/e2e/check_picture.py); with EDGE_WORD ("EDGE,WORD=VALUE"), the saved map read
# back must hold VALUE in that word of that edge (tests/e2e/map_edge_word.py). With DRIVE (the program
# tests/e2e/driver/edited_map_drive_main.cpp builds), the game is then started on the saved map and the
# truck driven from the map's start along its road to the road's end (with DRIVE_HOW "career", the map
# is reached from a career's first drive on the sample map); DRIVE_PIXELS are then checked in
# the drive's first screenshot (the truck at the start). SIDES ("aid=BYTES;rte=BYTES") gives the sizes
# of the files beside the map when the map has loading docks.
# cmake -DKAVRENTA=... -DDATA=... -DHOME=... -DINPUT=... -DNAME=... -DEXPECT=... [-DPIXELS=...] [-DFRAMES=n]
#       [-DEDGE_WORD=...] [-DDRIVE=...] [-DDRIVE_HOW=career] [-DDRIVE_PIXELS=...] [-DSIDES=...] -P editor_case.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run_host.cmake")
file(REMOVE_RECURSE "${HOME}")
if(NOT DEFINED FRAMES)
  set(FRAMES 420)
endif()
run_host("the run" --frames ${FRAMES} --input "${INPUT}" --data "${DATA}" --home "${HOME}" -edit
         -default_controls)
if(NOT out MATCHES "${EXPECT}")
  message(FATAL_ERROR "expected \"${EXPECT}\" in:\n${out}")
endif()
set(maps "${HOME}/Kavrenta/maps")
if(NOT DEFINED SIDES)
  set(SIDES "aid=8;rte=8")
endif()
foreach(side_size ${SIDES})
  string(REPLACE "=" ";" side_size "${side_size}")
  list(GET side_size 0 side)
  list(GET side_size 1 size)
  if(NOT EXISTS "${maps}/${NAME}.${side}")
    message(FATAL_ERROR "no ${NAME}.${side} beside the map:\n${out}")
  endif()
  file(SIZE "${maps}/${NAME}.${side}" bytes)
  if(NOT bytes EQUAL size)
    message(FATAL_ERROR "${NAME}.${side} holds ${bytes} bytes, not ${size}")
  endif()
endforeach()
file(SIZE "${maps}/${NAME}.mbd" bytes)
math(EXPR trailer "${bytes} - 28")
file(READ "${maps}/${NAME}.mbd" magic OFFSET ${trailer} LIMIT 12)
if(NOT magic STREQUAL "3d1t0rh34d3r")
  message(FATAL_ERROR "${NAME}.mbd does not end in the editor's trailer: \"${magic}\"")
endif()
if(EDGE_WORD)
  if(NOT EDGE_WORD MATCHES "^([0-9]+),([0-9]+)=(-?[0-9]+)$")
    message(FATAL_ERROR "EDGE_WORD \"${EDGE_WORD}\" is not EDGE,WORD=VALUE")
  endif()
  set(value "${CMAKE_MATCH_3}")
  find_program(PYTHON3 python3 REQUIRED)
  execute_process(COMMAND "${PYTHON3}" "${CMAKE_CURRENT_LIST_DIR}/map_edge_word.py" "${maps}/${NAME}.mbd"
                          ${CMAKE_MATCH_1} ${CMAKE_MATCH_2}
                  RESULT_VARIABLE status OUTPUT_VARIABLE stored OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR NOT stored STREQUAL value)
    message(FATAL_ERROR "${NAME}.mbd holds \"${stored}\" where ${EDGE_WORD} was expected")
  endif()
endif()
# The last screenshot the run took.
file(GLOB shots "${HOME}/Kavrenta/screenshots/aa_*.png")
list(SORT shots)
list(POP_BACK shots shot)
include("${CMAKE_CURRENT_LIST_DIR}/check_pixels.cmake")
if(PIXELS)
  check_pixels("${shot}" "${out}" ${PIXELS})
endif()
if(DRIVE)
  execute_process(COMMAND "${DRIVE}" "${DATA}" "${HOME}" "${NAME}" ${DRIVE_HOW} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the drive on ${NAME}.mbd failed (${status}):\n${out}")
  endif()
  message(STATUS "${out}")
  if(DRIVE_PIXELS)
    # The drive's first screenshot: the one after the editor's last.
    file(GLOB drive_shots "${HOME}/Kavrenta/screenshots/aa_*.png")
    list(SORT drive_shots)
    list(FIND drive_shots "${shot}" last_editor_shot)
    math(EXPR first_drive_shot "${last_editor_shot} + 1")
    list(LENGTH drive_shots count)
    if(last_editor_shot LESS 0 OR first_drive_shot GREATER_EQUAL count)
      message(FATAL_ERROR "the drive took no screenshot at the start:\n${out}")
    endif()
    list(GET drive_shots ${first_drive_shot} shot)
    check_pixels("${shot}" "${out}" ${DRIVE_PIXELS})
  endif()
endif()
