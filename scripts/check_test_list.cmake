# Refuses a test program that holds a disabled test, or no test at all. Google Test leaves out,
# without failing, every test whose suite or name starts with "DISABLED_" (a parameterized
# suite's too: "Prefix/DISABLED_Suite"), however the name was made; CTest counts such a test as
# passed or not run, and the run stays green. A test that cannot pass where it runs says so with
# GTEST_SKIP(), which CTest reports as skipped. The build runs this after each test program is
# made; the program it refuses is removed, so the next build makes it and checks it again:
#
#     cmake -DPROGRAM=FILE -P scripts/check_test_list.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE "${PROGRAM}")
    message(FATAL_ERROR "${PROGRAM} could not list its tests (${result}):\n${errors}")
endif()

# The listing names a suite on a line of its own, ending with ".", and then each of its tests
# indented; a parameter's value follows a "#".
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(tests 0)
set(disabled "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t]*#.*$" "" line "${line}")
    if(line MATCHES "^([^ \t].*)\\.$")
        set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[ \t]+(.+)$")
        set(test "${CMAKE_MATCH_1}")
        math(EXPR tests "${tests} + 1")
        if(suite MATCHES "(^|/)DISABLED_" OR test MATCHES "(^|/)DISABLED_")
            string(APPEND disabled "    ${suite}.${test}\n")
        endif()
    endif()
endforeach()

if(NOT disabled STREQUAL "")
    file(REMOVE "${PROGRAM}")
    message(NOTICE "Refused: these tests of ${PROGRAM} are disabled, so they would never run; "
        "make each pass, or say with GTEST_SKIP() why it cannot where it runs:\n${disabled}")
    message(FATAL_ERROR "A test program holds a disabled test.")
endif()
if(tests EQUAL 0)
    file(REMOVE "${PROGRAM}")
    message(FATAL_ERROR "Refused: ${PROGRAM} holds no test.")
endif()
