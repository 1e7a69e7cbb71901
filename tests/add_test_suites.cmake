# Writes a ctest file that runs each test suite of a gtest program in a process of its own, after the
# program is built. A sanitized program holding the module costs about half a second of processor time
# to start and end whatever it runs, so one process per suite instead of one per test spares most of
# that; gtest still names each failing test in the suite's output, and a leak's report names the test
# body that allocated it.
# cmake -DTEST_PROGRAM=... -DTEST_LABEL=... -DTEST_WORKING_DIR=... -DCTEST_FILE=... -P add_test_suites.cmake
execute_process(COMMAND "${TEST_PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${TEST_WORKING_DIR}" RESULT_VARIABLE status OUTPUT_VARIABLE listing
                ERROR_VARIABLE listing TIMEOUT 60)
if(NOT status EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "listing the tests of ${TEST_PROGRAM} failed (${status}):\n${listing}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(suites 0)
foreach(line IN LISTS lines)
  # A suite's line is its name and a dot, maybe followed by a comment naming a typed suite's type;
  # its tests' lines are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    # Two programs may hold suites of one name: the entry is named by the program's label too.
    set(entry "${TEST_LABEL}.${suite}")
    string(APPEND script "add_test([==[${entry}]==] [==[${TEST_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
           "set_tests_properties([==[${entry}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==] "
           "LABELS [==[${TEST_LABEL}]==])\n")
    math(EXPR suites "${suites} + 1")
  endif()
endforeach()
if(suites EQUAL 0)
  message(FATAL_ERROR "${TEST_PROGRAM} lists no test suite:\n${listing}")
endif()
file(WRITE "${CTEST_FILE}" "${script}")
