# Included by the e2e case scripts: run_host(WHAT ARGS...) runs the host with ARGS and leaves what it
# wrote (output and errors) in `out`; a run that does not end with status 0 fails the case, saying
# "WHAT failed".
function(run_host what)
  execute_process(COMMAND "${KAVRENTA}" ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${output}")
  endif()
  set(out "${output}" PARENT_SCOPE)
endfunction()
