# Refuses an include whose path has a ".." part ("../x.h", "./../x.h", <../x.h>,
# "formula/../payslip/x.h"). A header in src/ is reached as "<layer>/<file>.h" through the
# include folders of its own layer and those below it, which is how the build refuses a layer
# that includes one above it; a ".." climbs out of those folders to every layer, so no include
# may hold one. The build runs this over each layer's files before it compiles the layer, and
# scripts/check_sources.sh over every C++ file of the repository:
#
#     cmake -P scripts/check_includes.cmake -- FILE...
#
# Each include refused is named as FILE:LINE: the line; then the script fails.
cmake_minimum_required(VERSION 3.25)

set(refused "")
set(files_follow FALSE)
math(EXPR last_argument "${CMAKE_ARGC} - 1")
foreach(argument_index RANGE ${last_argument})
    set(file "${CMAKE_ARGV${argument_index}}")
    if(NOT files_follow)
        if(file STREQUAL "--")
            set(files_follow TRUE)
        endif()
        continue()
    endif()
    file(STRINGS "${file}" lines ENCODING UTF-8)
    set(line_number 0)
    foreach(line IN LISTS lines)
        math(EXPR line_number "${line_number} + 1")
        # #include, and GCC's #include_next and #import, with the path between quotes or angle
        # brackets, a comment read as the blank it stands for; a ".." part lies between the
        # path's ends and its slashes.
        string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " directive "${line}")
        if(directive MATCHES "^[ \t]*#[ \t]*(include|include_next|import)[ \t]*[<\"]([^>\"]*)")
            if(CMAKE_MATCH_2 MATCHES "(^|[/\\])\\.\\.([/\\]|$)")
                string(APPEND refused "    ${file}:${line_number}: ${line}\n")
            endif()
        endif()
    endforeach()
endforeach()

if(NOT refused STREQUAL "")
    message(NOTICE
        "Refused: an include with a \"..\" part climbs out of the layers' include folders; write\n"
        "it as \"<layer>/<file>.h\" (file:line: include):\n${refused}")
    message(FATAL_ERROR "An include climbs out of the layers' include folders.")
endif()
