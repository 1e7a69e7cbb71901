# The main menu and two of its pages, played by input only (INPUT) and photographed (F10), with what
# each photographed frame drew (--drawn-text): the menu opens without the console under it and shows
# the version in its corner (letters on the screenshot, not hidden by the menu scene); the console key's
# first press opens the console; the load page shows its own title without the game's name over it; the
# showroom names every paint and its turn switch, and reads no missing file on the way; in the new game
# that follows, the jukebox shows all four of its player keys, the previous-track key among them, and
# the markup of no key is refused; the in-game menu's save page, like the load page, shows its title
# alone. A damaged file of text looks leaves the menu up.
# cmake -DKAVRENTA=... -DDATA=... -DHOME=... -DINPUT=... -DCHECK_PICTURE=... -P menu_pages_case.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run_host.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/expect_shown.cmake")
run_drawn(1620)
if(out MATCHES "cannot read [^\n]*|<pml_buffer_t> [^\n]*")
  message(FATAL_ERROR "the run read a missing file or refused a text: ${CMAKE_MATCH_0}")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/check_screenshot.cmake")
foreach(shot 0 1 2 3 4 5)
  check_screenshot("${HOME}/Kavrenta/screenshots/aa_0000${shot}.png" "${out}")
endforeach()

file(STRINGS "${drawn}" lines REGEX "^frame [0-9]+: ")
list(LENGTH lines count)
if(NOT count EQUAL 6)
  message(FATAL_ERROR "expected the texts of six frames in ${drawn}, found:\n${lines}")
endif()
list(GET lines 0 menu)
list(GET lines 1 console)
list(GET lines 2 load)
list(GET lines 3 showroom)
list(GET lines 4 jukebox)
list(GET lines 5 save)
foreach(name menu console load showroom jukebox save)
  if(${name} MATCHES "%[0-9]|@@")
    message(FATAL_ERROR "the ${name} frame shows a place mark or a raw text key:\n${${name}}")
  endif()
endforeach()
if(menu MATCHES "ver\\. 1\\.10" OR NOT menu MATCHES "Kavrenta1\\.10#New game")
  message(FATAL_ERROR "the menu opened with the console under it or without its version:\n${menu}")
endif()
if(NOT console MATCHES "ver\\. 1\\.10")
  message(FATAL_ERROR "the console key's first press did not open the console:\n${console}")
endif()
if(NOT load MATCHES "Load game" OR load MATCHES "Kavrenta")
  message(FATAL_ERROR "the load page's title is not alone in its place:\n${load}")
endif()
if(NOT save MATCHES "Save game#+Save#Delete#Back" OR save MATCHES "Kavrenta")
  message(FATAL_ERROR "the in-game save page's title is not alone in its place:\n${save}")
endif()
expect_shown("the showroom" "${showroom}" "Factory paint" "Stripes" "#Turn#")
if(NOT jukebox MATCHES "#\\|<#>#\\[\\]#>\\|#Close")
  message(FATAL_ERROR "the jukebox does not show its four keys and Close:\n${jukebox}")
endif()
# The version's letters in the bottom right corner of the menu's screenshot.
if(NOT out MATCHES "no off-screen OpenGL")
  find_program(PYTHON3 python3 REQUIRED)
  execute_process(COMMAND "${PYTHON3}" "${CHECK_PICTURE}" "${HOME}/Kavrenta/screenshots/aa_00000.png"
                          --streaks 600,455,640,478,20 RESULT_VARIABLE status OUTPUT_VARIABLE why ERROR_VARIABLE why)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the menu's version is not drawn in its corner: ${why}")
  endif()
endif()

# A damaged copy of the text looks in the home (which the game reads before its data) is reported by
# name, and the menu still comes up with its texts in their built-in look.
set(damaged "${HOME}-damaged")
file(REMOVE_RECURSE "${damaged}")
file(WRITE "${damaged}/Kavrenta/defs/ui/txt.def" "garbage {{{\n")
run_host("the run with damaged looks" --frames 60 --input "${INPUT}" --data "${DATA}" --home "${damaged}"
         --drawn-text "${damaged}/drawn.txt" -default_controls)
if(NOT out MATCHES "template file /defs/ui/txt.def cannot be read" OR out MATCHES "cannot insert window")
  message(FATAL_ERROR "the damaged looks were not reported, or a window was lost over them:\n${out}")
endif()
file(STRINGS "${damaged}/drawn.txt" menu REGEX "^frame [0-9]+: ")
if(NOT menu MATCHES "Kavrenta#1\\.10#New game#Load game")
  message(FATAL_ERROR "the menu did not come up over damaged looks:\n${menu}")
endif()
