# Runs the host for `frames` frames with the input script INPUT in a fresh HOME, the default keys bound,
# on the sample map (or from the main menu when MAIN_MENU is set), and reads what each screenshot's frame drew (--drawn-text) into `out_lines`: two
# lines per screenshot (texts, models); fails unless there are `shots` screenshots.
include("${CMAKE_CURRENT_LIST_DIR}/run_host.cmake")
function(photographed_run frames shots out_lines)
  set(start -map mainland)
  if(MAIN_MENU)
    set(start)
  endif()
  run_drawn(${frames} ${start})
  file(STRINGS "${drawn}" lines)
  list(LENGTH lines count)
  math(EXPR expected "${shots} * 2")
  if(NOT count EQUAL expected)
    message(FATAL_ERROR "expected the texts and models of ${shots} frames in ${drawn}, found:\n${lines}")
  endif()
  set(${out_lines} "${lines}" PARENT_SCOPE)
endfunction()

# Fails with `failure` and the frame's `text` unless the text holds `piece` (SHOWN) or lacks it (GONE).
function(expect_drawn text piece state failure)
  string(FIND "${text}" "${piece}" at)
  if((state STREQUAL "SHOWN" AND at EQUAL -1) OR (state STREQUAL "GONE" AND NOT at EQUAL -1))
    message(FATAL_ERROR "${failure}:\n${text}")
  endif()
endfunction()
