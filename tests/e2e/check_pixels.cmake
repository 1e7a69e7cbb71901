# Included by the e2e case scripts that judge screenshots by their pixels.

# skip_unpainted(log): a host without off-screen OpenGL (its output `log` says so) takes black
# screenshots; the case is then skipped rather than failed.
function(skip_unpainted log)
  if(log MATCHES "no off-screen OpenGL")
    message(FATAL_ERROR "skipped: no off-screen OpenGL on this machine, the screenshots are black")
  endif()
endfunction()

# check_pixels(picture log ARGS...): the screenshot `picture` must exist and show more than one colour
# and what ARGS name ("X,Y=RRGGBB", ... as check_picture.py takes them); `log` is the run's output,
# which says whether the machine could paint at all (the case is skipped when it could not) and is
# shown when the picture is missing.
function(check_pixels picture log)
  skip_unpainted("${log}")
  if(NOT EXISTS "${picture}")
    message(FATAL_ERROR "no ${picture}:\n${log}")
  endif()
  find_program(PYTHON3 python3 REQUIRED)
  execute_process(COMMAND "${PYTHON3}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_picture.py" "${picture}" ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE checked ERROR_VARIABLE checked)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${picture} does not show what was drawn:\n${checked}")
  endif()
endfunction()
