# Call 911 in a game (INPUT): the window offers the rescue at the price of the level, and a click on
# its Call button closes it and charges that price, which the HUD's money shows. Each frame is
# photographed (F10) and the host writes down what it drew (--drawn-text).
# cmake -DKAVRENTA=... -DDATA=... -DHOME=... -DINPUT=... -P call911_case.cmake
include("${CMAKE_CURRENT_LIST_DIR}/photographed_run.cmake")
photographed_run(660 3 lines)
list(GET lines 0 before)
list(GET lines 2 offered)
list(GET lines 4 after)
expect_drawn("${before}" "$0Prestige" SHOWN "the HUD shows no money of $0 as the drive begins")
expect_drawn("${offered}" "up to half its condition will cost $2,000#Call#Cancel" SHOWN "the call-911 window offers no rescue at $2,000")
expect_drawn("${after}" "Call 911" GONE "the call-911 window stays open after its Call button was clicked")
expect_drawn("${after}" "-$2,000Prestige" SHOWN "the rescue was not charged: the HUD's money is not -$2,000")
