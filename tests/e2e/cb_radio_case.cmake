# The CB radio in a game started on a map alone (INPUT): the HUD's call-911 icon names its key, the CB
# radio's key opens the menu of what to say, and the line chosen shows on the pager under the player's
# company's name, never as a line without a speaker. Each frame is photographed (F10) and the host writes
# down what it drew (--drawn-text).
# cmake -DKAVRENTA=... -DDATA=... -DHOME=... -DINPUT=... -P cb_radio_case.cmake
include("${CMAKE_CURRENT_LIST_DIR}/photographed_run.cmake")
photographed_run(600 3 lines)
list(GET lines 0 hud)
list(GET lines 2 menu)
list(GET lines 4 said)
expect_drawn("${hud}" "911F9" SHOWN "the call-911 icon does not name its key F9")
expect_drawn("${menu}" "1. How is the weather ahead?" SHOWN "the CB radio's key opens no menu")
expect_drawn("${said}" "Unknown: " SHOWN "the pager shows no speaker's name before the line said")
