# Included by the e2e case scripts: expect_shown(WHAT TEXT EXPECTED...) fails the case unless every
# EXPECTED stands in TEXT, saying that WHAT does not show it.
function(expect_shown what text)
  foreach(expected IN LISTS ARGN)
    string(FIND "${text}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${what} does not show \"${expected}\":\n${text}")
    endif()
  endforeach()
endfunction()
