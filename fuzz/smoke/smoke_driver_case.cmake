# Runs the smoke driver around a target with planted faults (PROBE, built from probe_target.cpp) on
# corpora of its own in OUT: a seed that traps and one read past its end must fail the run and be
# written to the crash file; a fault only an edit reaches must be met, and at the same run with the
# same input when the run is repeated with the same generator seed; a lost block fails the run; a run
# without edits over a sound seed passes and counts the empty input and the seed.
# cmake -DPROBE=... -DOUT=... -P smoke_driver_case.cmake
file(REMOVE_RECURSE "${OUT}")
foreach(seed trap over leak fine)
  file(WRITE "${OUT}/${seed}/seed" "${seed}")
endforeach()

# Runs the probe on the corpus OUT/<corpus> with the given options; sets status, log and crash (the
# bytes of the crash file, empty when there is none).
function(run_probe corpus)
  file(REMOVE "${OUT}/crash")
  execute_process(COMMAND "${PROBE}" -crash=${OUT}/crash ${ARGN} "${OUT}/${corpus}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE log ERROR_VARIABLE log)
  set(crash "")
  if(EXISTS "${OUT}/crash")
    file(READ "${OUT}/crash" crash HEX)
  endif()
  set(status "${status}" PARENT_SCOPE)
  set(log "${log}" PARENT_SCOPE)
  set(crash "${crash}" PARENT_SCOPE)
endfunction()

# Fails unless the last run failed on the input `hex` with `expected` in its log.
function(expect_failure case hex expected)
  if(status EQUAL 0 OR NOT crash STREQUAL hex)
    message(FATAL_ERROR "${case}: status ${status}, crash file \"${crash}\":\n${log}")
  endif()
  string(FIND "${log}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${case}: no \"${expected}\" in the log:\n${log}")
  endif()
endfunction()

run_probe(trap -seconds=60)
expect_failure("a trapping seed" "74726170" "died on run 2, the seed file ${OUT}/trap/seed")
run_probe(over -seconds=60)
expect_failure("a seed read past its end" "6f766572" "heap-buffer-overflow")

run_probe(fine -seconds=60 -seed=5)
string(REGEX MATCH "died on run [0-9]+, an edit from seed 5" first_run "${log}")
if(NOT first_run OR status EQUAL 0 OR NOT crash MATCHES "^00")
  message(FATAL_ERROR "the edits never made a leading zero byte (status ${status}):\n${log}")
endif()
set(first_crash "${crash}")
run_probe(fine -seconds=60 -seed=5)
expect_failure("the same generator seed again" "${first_crash}" "${first_run}")

run_probe(leak -runs=2)
string(FIND "${log}" "LeakSanitizer: detected memory leaks" at)
if(status EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "a lost block: status ${status}:\n${log}")
endif()

run_probe(fine -runs=2)
string(FIND "${log}" "smoke: 2 runs in" at)
if(NOT status EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "a sound seed without edits: status ${status}:\n${log}")
endif()
