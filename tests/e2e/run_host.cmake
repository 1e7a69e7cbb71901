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

# run_drawn(frames ARGS...): a run of `frames` frames with the input script INPUT in a fresh HOME, the
# default keys bound, that writes what each screenshot's frame drew (--drawn-text) to the file it names
# `drawn`; ARGS go to the host besides. Leaves `out` as run_host does.
function(run_drawn frames)
  file(REMOVE_RECURSE "${HOME}")
  set(drawn "${HOME}/drawn.txt")
  run_host("the run" --frames ${frames} --input "${INPUT}" --data "${DATA}" --home "${HOME}"
           --drawn-text "${drawn}" ${ARGN} -default_controls)
  set(out "${out}" PARENT_SCOPE)
  set(drawn "${drawn}" PARENT_SCOPE)
endfunction()
