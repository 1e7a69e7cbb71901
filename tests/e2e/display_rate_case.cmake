# The graphics page on a display that gives no refresh rates (INPUT): the rate it runs at is named as
# the display's default, never "0 Hz". The page is photographed (F10) and the host writes down what it
# drew (--drawn-text).
# cmake -DKAVRENTA=... -DDATA=... -DHOME=... -DINPUT=... -P display_rate_case.cmake
set(MAIN_MENU ON)
include("${CMAKE_CURRENT_LIST_DIR}/photographed_run.cmake")
photographed_run(120 1 lines)
list(GET lines 0 page)
expect_drawn("${page}" "Refresh rate" SHOWN "the graphics page is not shown")
expect_drawn("${page}" "#Default#1024 x 768#" SHOWN "the refresh rate is not named as the display's default")
expect_drawn("${page}" "0 Hz" GONE "the graphics page shows a rate of 0 Hz")
