# Included by the check scripts' cases: check_fails_naming(EXPECTED...) runs the check SCRIPT on the
# repository OUT; it must fail (status 1) and name every EXPECTED. Its output is left in `out`.
function(check_fails_naming)
  execute_process(COMMAND "${PYTHON}" "${SCRIPT}" "${OUT}" RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 1)
    message(FATAL_ERROR "the check did not fail (${status}):\n${output}")
  endif()
  foreach(expected IN LISTS ARGN)
    string(FIND "${output}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the check does not name \"${expected}\":\n${output}")
    endif()
  endforeach()
  set(out "${output}" PARENT_SCOPE)
endfunction()
