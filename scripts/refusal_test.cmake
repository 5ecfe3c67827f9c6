# Configures a copy of the tree with one bad change and passes when configuring refuses it with
# the refusal's own words:
#
#     cmake -DCASE=NAME -DSOURCE=TOP -DSCRATCH=FOLDER [-DCOMPILER=CXX] -P scripts/refusal_test.cmake
#
# TOP is the repository, FOLDER a folder of the build made anew for the copy and its build, CXX
# the C++ compiler to configure the copy with. The cases:
#
#   test_program_ctest_never_runs     a program under tests/ made by a plain add_executable
#   layer_listing_another_layers_header
#                                     the formula layer lists a header of the payslip layer among
#                                     its sources, with that folder on its include path
#   print_layer_linking_store         the print layer links the store layer
cmake_minimum_required(VERSION 3.25)

foreach(setting IN ITEMS CASE SOURCE SCRATCH)
    if(NOT DEFINED ${setting})
        message(FATAL_ERROR "usage: cmake -DCASE=NAME -DSOURCE=TOP -DSCRATCH=FOLDER "
            "[-DCOMPILER=CXX] -P scripts/refusal_test.cmake")
    endif()
endforeach()

set(copy ${SCRATCH}/source)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${copy})
file(COPY ${SOURCE}/CMakeLists.txt ${SOURCE}/README.md ${SOURCE}/src ${SOURCE}/tests
    ${SOURCE}/tools ${SOURCE}/bench ${SOURCE}/fuzz ${SOURCE}/scripts DESTINATION ${copy})

# The standard-library layers alone configure without Qt, and faster.
set(options -DLEVYLINE_CORE_ONLY=ON)
if(CASE STREQUAL "test_program_ctest_never_runs")
    file(WRITE ${copy}/tests/formula/probe_main.cpp [=[
#include <gtest/gtest.h>

TEST(Probe, Fails) { FAIL() << "a test nobody runs"; }
]=])
    file(APPEND ${copy}/tests/formula/CMakeLists.txt [=[
add_executable(formula_probe probe_main.cpp)
target_link_libraries(formula_probe PRIVATE levyline_formula GTest::gtest_main levyline_options)
]=])
    set(expected "programs under tests/ are never run by CTest.*formula_probe \\(tests/formula\\)")
elseif(CASE STREQUAL "layer_listing_another_layers_header")
    file(APPEND ${copy}/src/formula/CMakeLists.txt [=[
target_sources(levyline_formula PRIVATE ${PROJECT_SOURCE_DIR}/src/payslip/k_code_limit.h)
target_include_directories(levyline_formula PRIVATE ${PROJECT_SOURCE_DIR}/src/payslip)
]=])
    set(expected "levyline_formula \\(src/formula\\) lists src/payslip/k_code_limit.h, outside")
elseif(CASE STREQUAL "print_layer_linking_store")
    file(APPEND ${copy}/src/print/CMakeLists.txt [=[
target_link_libraries(levyline_print PRIVATE levyline_store)
]=])
    set(options "")
    set(expected "levyline_print \\(src/print\\) links levyline_store, of the store layer")
else()
    message(FATAL_ERROR "No such case: ${CASE}")
endif()

if(DEFINED COMPILER)
    list(APPEND options -DCMAKE_CXX_COMPILER=${COMPILER})
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${copy} -B ${SCRATCH}/build -G Ninja
            -DLEVYLINE_BUILD_BENCHMARKS=OFF ${options}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
# CMake breaks a long message into lines of its own.
string(REGEX REPLACE "[ \n]+" " " flat "${output}")
string(REGEX REPLACE "[ \n]+" " " expected "${expected}")
if(result EQUAL 0 OR NOT flat MATCHES "${expected}")
    message(FATAL_ERROR "Configuring with the bad change (${CASE}) was not refused as expected "
        "(\"${expected}\"); it said:\n${output}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
