# A new game chosen through the new game window and played by input only (INPUT): the main menu, the
# form and the game's first moments are each photographed (F10), and the host writes down what each of
# those frames drew (--drawn-text). The texts must be translated, without template place marks or raw
# text keys, the form must show the choices by their names, pictures and swatches (the chosen colour's
# row in green, its swatch ringed), and the game must show the HUD's figures and draw the scenario's
# truck in the chosen colour beside the headquarters, whose roof carries the company colour.
# cmake -DKAVRENTA=... -DDATA=... -DHOME=... -DINPUT=... -DCHECK_PICTURE=... -P new_game_case.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run_host.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/expect_shown.cmake")
run_drawn(760)
include("${CMAKE_CURRENT_LIST_DIR}/check_screenshot.cmake")
# The form shows the colour chosen, the third row, in the green of every list's chosen row round its
# swatch, the swatch ringed in white round black, and no other row so (the first row, whose swatch is
# the green colour, shows the list's grey beside its swatch and no ring).
check_screenshot("${HOME}/Kavrenta/screenshots/aa_00000.png" "${out}")
check_screenshot("${HOME}/Kavrenta/screenshots/aa_00001.png" "${out}" 515,254=1d7f2d 529,254=ffffff 531,254=000000
                 515,219=495161 529,219!=ffffff 531,219!=000000)
check_screenshot("${HOME}/Kavrenta/screenshots/aa_00002.png" "${out}")

file(STRINGS "${drawn}" lines)
list(LENGTH lines count)
if(NOT count EQUAL 6)
  message(FATAL_ERROR "expected the texts and models of three frames in ${drawn}, found:\n${lines}")
endif()
list(GET lines 0 menu)
list(GET lines 2 form)
list(GET lines 4 game)
list(GET lines 5 game_models)

# Nowhere a template's place mark, a text key or a raw key's name.
foreach(text menu form game)
  if(${text} MATCHES "%[0-9]|@@|(^|[^a-z])(ui|sc|cargo|ct|qh|o_im|gb|vom)_[a-z0-9_]+")
    message(FATAL_ERROR "the ${text} shows a place mark or an untranslated key (${CMAKE_MATCH_0}):\n${${text}}")
  endif()
endforeach()
expect_shown("the main menu" "${menu}" "New game" "Load game" "Quit")
# The typed name stands where the preset was cleared; scenarios by name; faces and colours as pictures (#), not file
# names or hex codes; the levels by the words the competition page gives them.
expect_shown("the new game window" "${form}" "Driver's name#kit" "The first million" "Free mode" "Coast start" "Halvik"
             "Level#Easy#Medium#Hard")
if(form MATCHES "Player|\\.shd|ff[0-9a-f]{6}|Face#[^#]")
  message(FATAL_ERROR "the new game window shows a preset, a file name or a colour code (${CMAKE_MATCH_0}):\n${form}")
endif()
# The HUD: the scenario's money, the labels of its dials.
expect_shown("the game's HUD" "${game}" "$30,000" "Prestige" "Condition" "Mon")
# The first million's truck is a tarrow, painted in the chosen colour (the swatch's ff3300ff as a
# paint 0xRRGGBB); the headquarters' roof beside it wears the company colour.
expect_shown("the game's drawing" "${game_models}" "/makes/truck/tarrow/acc/paint/paint.shd#ffff0033"
             "/shaders/scenery/roof.shd#ff3300ff")
if(game_models MATCHES "/makes/truck/kestrel/")
  message(FATAL_ERROR "the game drew a kestrel, not the scenario's truck:\n${game_models}")
endif()
