# A session played on a display that offered 1280 x 1024 alone, at 16 and 32 bits, recorded once with
# 16 bits first (Xvfb's default) and once with 32 bits first, each replayed headless twice in fresh homes
# without a frame budget: every replay takes the recorded display's first mode, ends where the script
# ends by itself, saves the game and writes its screenshots at that size, and the two replays of one
# session write byte-identical saves and screenshots.
# cmake -DKAVRENTA=... -DDATA=... -DHOME=... -DINPUT=... -P replay_mode_case.cmake
include("${CMAKE_CURRENT_LIST_DIR}/png_size.cmake")
file(REMOVE_RECURSE "${HOME}")
file(READ "${INPUT}" session_body)
set(written saves/e2e.sav screenshots/aa_00000.png screenshots/aa_00001.png)

foreach(bits 16 32)
  if(bits EQUAL 16)
    set(other 32)
  else()
    set(other 16)
  endif()
  set(session "${HOME}/session_${bits}.inp")
  file(WRITE "${session}" "// recorded on a display of 1280 x 1024 at ${bits} bits\n"
                          "0     display_mode 1280 1024 ${bits} 60\n0     display_mode 1280 1024 ${other} 60\n"
                          "${session_body}")
  foreach(run first second)
    set(home "${HOME}/${bits}_${run}")
    execute_process(COMMAND "${KAVRENTA}" --video headless --input "${session}" --data "${DATA}" --home "${home}"
                            -default_controls
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 300)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "the ${bits}-bit replay failed or did not end by itself (${status}):\n${out}")
    endif()
    foreach(expected "r_mode is now \"1280x1024x${bits}x60\"" "the run ended: the input script ended")
      string(FIND "${out}" "${expected}" at)
      if(at LESS 0)
        message(FATAL_ERROR "expected \"${expected}\" in the ${bits}-bit replay:\n${out}")
      endif()
    endforeach()
    foreach(file ${written})
      if(NOT EXISTS "${home}/Kavrenta/${file}")
        message(FATAL_ERROR "the ${bits}-bit replay wrote no ${file}:\n${out}")
      endif()
    endforeach()
    foreach(shot aa_00000 aa_00001)
      png_size("${home}/Kavrenta/screenshots/${shot}.png" size)
      if(NOT size STREQUAL "1280x1024")
        message(FATAL_ERROR "the ${bits}-bit replay's screenshot ${shot} is ${size}, not the recorded 1280x1024")
      endif()
    endforeach()
  endforeach()
  foreach(file ${written})
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${HOME}/${bits}_first/Kavrenta/${file}"
                            "${HOME}/${bits}_second/Kavrenta/${file}"
                    RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
      message(FATAL_ERROR "two replays of the ${bits}-bit session wrote different ${file}")
    endif()
  endforeach()
endforeach()
