# A display is named but no window can be had on it: the host runs headless, the game falls back from the
# player's kept mode to one the off-screen device offers, and the configuration the run writes still holds
# the player's mode, so the next start on their display gets it back.
# cmake -DKAVRENTA=... -DDATA=... -DHOME=... -DINPUT=... -P no_window_case.cmake
include("${CMAKE_CURRENT_LIST_DIR}/expect_shown.cmake")
file(REMOVE_RECURSE "${HOME}")
set(config "${HOME}/Kavrenta/config.cfg")
file(WRITE "${config}" "set r_mode \"2560x1440x32x144\"\nset r_fullscreen \"1\"\n")
# No server answers on this display. The video libraries keep allocations of their own to the end, which
# are not the game's leaks.
set(ENV{DISPLAY} ":9473")
unset(ENV{WAYLAND_DISPLAY})
if(DEFINED ENV{ASAN_OPTIONS})
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
else()
  set(ENV{ASAN_OPTIONS} "detect_leaks=0")
endif()
execute_process(COMMAND "${KAVRENTA}" --input "${INPUT}" --data "${DATA}" --home "${HOME}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 300)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the run without a window failed or did not end by itself (${status}):\n${out}")
endif()
expect_shown("the run" "${out}" "running headless" "r_mode is now \"640x480x16x60\", the mode in use")
file(READ "${config}" written)
expect_shown("the written configuration" "${written}" "set r_mode \"2560x1440x32x144\"" "set r_fullscreen \"1\"")
