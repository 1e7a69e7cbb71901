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

# first_run(config): a short first run in the fresh home HOME, which must write its configuration
# `config` at shutdown (cases then change that file for the runs that follow).
function(first_run config)
  run_host("the first run" --frames 2 --data "${DATA}" --home "${HOME}")
  if(NOT EXISTS "${config}")
    message(FATAL_ERROR "the first run wrote no ${config}:\n${out}")
  endif()
endfunction()
