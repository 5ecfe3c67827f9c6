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
#   formula_layer_linking_engines_through_an_imported_target
#                                     the formula layer links an imported target that links the
#                                     engines layer
#   layer_listing_another_layers_header_in_a_file_set
#                                     the formula layer lists a header of the engines layer in a
#                                     file set
#   layer_listing_a_source_by_a_generator_expression
#                                     the formula layer lists a source written in a generator
#                                     expression, which cannot be read before the build
#   folder_added_last_with_unchecked_reads
#                                     a folder added at the end of the top CMakeLists.txt makes a
#                                     program whose reads are never checked
#   test_program_added_last_ctest_never_runs
#                                     a folder under tests/ added at the end of the top
#                                     CMakeLists.txt makes a program by a plain add_executable
#   library_added_last_linking_a_higher_layer
#                                     a folder of the formula layer added at the end of the top
#                                     CMakeLists.txt makes a library that links the engines layer
#   layout_table_with_a_cycle         README.md's Layout table lets the formula layer link the
#                                     engines layer, which may link it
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
elseif(CASE STREQUAL "formula_layer_linking_engines_through_an_imported_target")
    file(APPEND ${copy}/src/formula/CMakeLists.txt [=[
add_library(formula_wrapper INTERFACE IMPORTED)
set_property(TARGET formula_wrapper PROPERTY INTERFACE_LINK_LIBRARIES levyline_engines)
target_link_libraries(levyline_formula PRIVATE formula_wrapper)
]=])
    set(expected "levyline_formula \\(src/formula\\) links levyline_engines, of the engines "
        "layer, through the imported formula_wrapper")
elseif(CASE STREQUAL "layer_listing_another_layers_header_in_a_file_set")
    file(APPEND ${copy}/src/formula/CMakeLists.txt [=[
target_sources(levyline_formula PUBLIC FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR}/src
    FILES ${PROJECT_SOURCE_DIR}/src/engines/engine.h)
]=])
    set(expected "levyline_formula \\(src/formula\\) lists src/engines/engine.h, outside")
elseif(CASE STREQUAL "layer_listing_a_source_by_a_generator_expression")
    file(APPEND ${copy}/src/formula/CMakeLists.txt [=[
target_sources(levyline_formula PRIVATE $<1:${PROJECT_SOURCE_DIR}/src/engines/engine.h>)
]=])
    set(expected "levyline_formula \\(src/formula\\) lists a source by a generator expression")
elseif(CASE STREQUAL "folder_added_last_with_unchecked_reads")
    file(MAKE_DIRECTORY ${copy}/late)
    file(WRITE ${copy}/late/probe.cpp "#include \"engines/engine.h\"\nint main() {}\n")
    file(WRITE ${copy}/late/CMakeLists.txt [=[
add_executable(late_probe probe.cpp)
target_include_directories(late_probe PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(late_probe PRIVATE levyline_formula levyline_options)
]=])
    file(APPEND ${copy}/CMakeLists.txt "add_subdirectory(late)\n")
    set(expected "targets' reads are not checked.*late_probe \\(late\\)")
elseif(CASE STREQUAL "test_program_added_last_ctest_never_runs")
    file(MAKE_DIRECTORY ${copy}/tests/late)
    file(WRITE ${copy}/tests/late/probe_main.cpp [=[
#include <gtest/gtest.h>

TEST(Probe, Fails) { FAIL() << "a test nobody runs"; }
]=])
    file(WRITE ${copy}/tests/late/CMakeLists.txt [=[
levyline_check_reads_of_folder()
add_executable(late_probe probe_main.cpp)
target_link_libraries(late_probe PRIVATE levyline_formula GTest::gtest_main levyline_options)
]=])
    file(APPEND ${copy}/CMakeLists.txt "add_subdirectory(tests/late)\n")
    set(expected "programs under tests/ are never run by CTest.*late_probe \\(tests/late\\)")
elseif(CASE STREQUAL "library_added_last_linking_a_higher_layer")
    file(MAKE_DIRECTORY ${copy}/src/formula/late)
    file(WRITE ${copy}/src/formula/late/late.cpp "int late() { return 0; }\n")
    file(WRITE ${copy}/src/formula/late/CMakeLists.txt [=[
levyline_check_reads_of_folder()
add_library(levyline_formula_late STATIC late.cpp)
target_link_libraries(levyline_formula_late PRIVATE levyline_engines levyline_options)
]=])
    file(APPEND ${copy}/CMakeLists.txt "add_subdirectory(src/formula/late)\n")
    set(expected "levyline_formula_late \\(src/formula/late\\) links levyline_engines, of the "
        "engines layer")
elseif(CASE STREQUAL "layout_table_with_a_cycle")
    file(READ ${copy}/README.md readme)
    string(CONCAT row "| `src/formula/` | the formula interpreter and its built-ins "
        "| the standard library | |")
    string(FIND "${readme}" "${row}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "README.md's Layout table has no row \"${row}\" to change")
    endif()
    string(REPLACE "the standard library | |" "the standard library | engines |" cycle "${row}")
    string(REPLACE "${row}" "${cycle}" readme "${readme}")
    file(WRITE ${copy}/README.md "${readme}")
    set(expected "lets src/formula/ link itself through the layers it may link "
        "\\(formula -> engines -> formula\\)")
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
string(CONCAT expected ${expected})
string(REGEX REPLACE "[ \n]+" " " expected "${expected}")
if(result EQUAL 0 OR NOT flat MATCHES "${expected}")
    message(FATAL_ERROR "Configuring with the bad change (${CASE}) was not refused as expected "
        "(\"${expected}\"); it said:\n${output}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
