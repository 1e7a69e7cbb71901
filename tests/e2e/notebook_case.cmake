# The notebook of a new game, played by input only (INPUT): its key opens it on the routes page, the
# tabs show the economy page (where its button borrows $10,000), the competition page and the road map,
# and the key's second press closes it. Each page and the game after it are photographed (F10) and the
# host writes down what each of those frames drew (--drawn-text): every page shows its own texts,
# translated, without place marks or raw text keys, a prestige as its figure of up to five; the account
# grows by the loan on the page and on the HUD once the notebook is closed; the road map's toggles show
# the markers they choose.
# cmake -DKAVRENTA=... -DDATA=... -DHOME=... -DINPUT=... -DCHECK_PICTURE=... -P notebook_case.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run_host.cmake")
run_drawn(1440)
if(out MATCHES "cannot insert window|cannot be spawned|unknown command")
  message(FATAL_ERROR "a window or an entity could not be made:\n${out}")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/check_screenshot.cmake")
# The routes page's button of the player's truck shows the truck in the yellow of its company-truck
# record. The notebook hides the HUD under it: the money, drawn just under the strip of tabs, does not
# show through (the ground there is even).
check_screenshot("${HOME}/Kavrenta/screenshots/aa_00000.png" "${out}" 41,307=ffcc00
                 --even 14,29,48,37,5)
foreach(shot 1 2 3)
  check_screenshot("${HOME}/Kavrenta/screenshots/aa_0000${shot}.png" "${out}")
endforeach()
# Back on the road, the cab's back over the trailer shows the same yellow in the morning light, not the
# red of a paint picture that tints the record's colour.
check_screenshot("${HOME}/Kavrenta/screenshots/aa_00005.png" "${out}" 320,195=786200)
# The road map's toggles each have beside them the marker they choose, in its colour: the white city
# pin, the dealer, the gas station, the service station and the weigh station, from the top.
# The whole map is seen from its full height: the truck's arrow at Brenmoor is its red mark, the road
# beside it shows.
check_screenshot("${HOME}/Kavrenta/screenshots/aa_00004.png" "${out}" 522,57=fafaf5 516,107=963caa 516,132=28a03c
                 516,157=285ac8 516,182=c88c1e 271,240=f4332a 268,242=555c6c)

file(STRINGS "${drawn}" lines)
list(LENGTH lines count)
if(NOT count EQUAL 12)
  message(FATAL_ERROR "expected the texts and models of six frames in ${drawn}, found:\n${lines}")
endif()
set(names routes economy loan competition roadmap game)
foreach(shot RANGE 5)
  math(EXPR line "${shot} * 2")
  list(GET names ${shot} name)
  list(GET lines ${line} ${name})
  if(${name} MATCHES "%[0-9]|@@|(^|[^a-z])(ui|qh|cargo|ct|o_im)_[a-z0-9_]+")
    message(FATAL_ERROR "the ${name} frame shows a place mark or an untranslated key (${CMAKE_MATCH_0}):\n${${name}}")
  endif()
endforeach()
# A rating or a prestige is written as its figure of up to five stars, to six decimals ("1.500000").
foreach(name routes economy competition)
  if(NOT ${name} MATCHES "[0-5]\\.[0-9][0-9][0-9][0-9][0-9][0-9]")
    message(FATAL_ERROR "the ${name} page shows no prestige figure:\n${${name}}")
  endif()
endforeach()
set(expect_routes "Routes" "To the city" "From the city" "Brenmoor" "Halvik" "Ostervale" "Canned goods")
set(expect_economy "Account" "Loan" "Borrow $10,000" "Net income last week" "Player")
# The difficulty by the same word the new game form gives it (tests/e2e/new_game_case.cmake).
set(expect_competition "Opponent 1" "Opponent 3" "Headquarters" "Hired trucks" "Week #1Medium")
set(expect_roadmap "City names" "Weigh stations")
foreach(name routes economy competition roadmap)
  foreach(expected ${expect_${name}})
    string(FIND "${${name}}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the ${name} page does not show \"${expected}\":\n${${name}}")
    endif()
  endforeach()
endforeach()
# The money before and after the loan, on the page and on the HUD after closing.
function(amount text pattern out)
  if(NOT text MATCHES "${pattern}\\$([0-9,]+)")
    message(FATAL_ERROR "no amount after \"${pattern}\" in:\n${text}")
  endif()
  string(REPLACE "," "" value "${CMAKE_MATCH_1}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()
amount("${economy}" "Account" before)
amount("${loan}" "Account" after)
amount("${economy}" "Loan" loan_before)
amount("${loan}" "Loan" loan_after)
math(EXPR lent "${after} - ${before}")
math(EXPR owed "${loan_after} - ${loan_before}")
if(NOT lent EQUAL 10000 OR NOT owed EQUAL 10000)
  message(FATAL_ERROR "borrowing moved the account by ${lent} and the loan by ${owed}, not 10000")
endif()
amount("${game}" "AM" hud)
if(NOT hud EQUAL after)
  message(FATAL_ERROR "the HUD shows ${hud} after the notebook closed, not ${after}:\n${game}")
endif()
if(game MATCHES "Borrow|Road map")
  message(FATAL_ERROR "the notebook did not close:\n${game}")
endif()
message(STATUS "the loan took the account from ${before} to ${after}")
