# Refuses a target whose objects read a file of the repository outside the folders it may see:
# its own folder, the folders of the project libraries it links (those of the layers below, for a
# layer) and the files the build makes in its own folder; a target outside src/ also sees the
# folders of its sources and tests/support. What lies outside the source and build trees (Qt,
# the standard library, the system) may always be read. The build runs this after each target of
# the project is made:
#
#     cmake -DLEVYLINE_READS=FILE -P scripts/check_reads.cmake
#
# FILE (written when the build is configured) sets:
#   reads_target       the target's name, reads_file the file it makes;
#   reads_objects      its object files;
#   reads_allowed      the folders it may read, reads_generated the build's folder of its files;
#   reads_source_root, reads_build_root, reads_ninja: the repository, the build, Ninja.
#
# What an object read is what the compiler said it read, kept in Ninja's log of dependencies
# (the ".d" files are gone once Ninja has read them), so every header is judged by the path the
# compiler really opened, however its include was written: through a macro, an absolute path, a
# link, or a file of any name. Each path is judged by its real path, after following every link.
# Ninja shortens "a/link/../b" to "a/b" without following the link, so a path it kept may name no
# file at all: such a path is refused, not passed. A path through /proc/self/cwd names the
# compiler's folder, which is the top of the build, not the folder of this check.
#
# A target refused loses the file it made, so the next build makes it and checks it again.
cmake_minimum_required(VERSION 3.25)

include("${LEVYLINE_READS}")

# A folder's real path, ending with "/" so that "src/ui" does not hold "src/ui_old".
function(real_folder variable folder)
    file(REAL_PATH "${folder}" real)
    set(${variable} "${real}/" PARENT_SCOPE)
endfunction()

function(starts_with_any variable path)
    foreach(folder IN LISTS ARGN)
        string(FIND "${path}" "${folder}" at)
        if(at EQUAL 0)
            set(${variable} TRUE PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${variable} FALSE PARENT_SCOPE)
endfunction()

real_folder(source_root "${reads_source_root}")
real_folder(build_root "${reads_build_root}")
set(allowed "")
foreach(folder IN LISTS reads_allowed)
    real_folder(real "${folder}")
    list(APPEND allowed "${real}")
endforeach()
real_folder(generated "${reads_generated}")

set(refused "")
function(refuse object path why)
    set(refused "${refused}    ${object}: ${path}\n        ${why}\n" PARENT_SCOPE)
endfunction()

# A path of the repository as written from its top.
function(in_repository variable path)
    string(FIND "${path}" "${source_root}" at)
    if(at EQUAL 0)
        string(LENGTH "${source_root}" length)
        string(SUBSTRING "${path}" ${length} -1 path)
    endif()
    set(${variable} "${path}" PARENT_SCOPE)
endfunction()

function(fail)
    file(REMOVE "${reads_file}")
    set(folders "")
    foreach(folder IN LISTS allowed generated)
        in_repository(folder "${folder}")
        string(APPEND folders "    ${folder}\n")
    endforeach()
    message(NOTICE "Refused: ${reads_target} read files it may not see (object: file, and why):\n"
        "${refused}"
        "It may read these folders of the repository and the build (its own, those of the project "
        "libraries it links: for a layer, the layers below it), and what lies outside both; "
        "include a header as \"<layer>/<file>.h\":\n${folders}")
    message(FATAL_ERROR "${reads_target} read files outside the folders it may see.")
endfunction()

# Ninja's log is read from a copy, beside an empty build file: Ninja mends a log whose last
# record is cut short by cutting it there, and a record may be half written by another target's
# compile at this moment.
set(log "${reads_build_root}/.ninja_deps")
set(copy "${reads_generated}/CMakeFiles/${reads_target}.reads")
if(NOT EXISTS "${log}")
    message(FATAL_ERROR "${reads_target}: no ${log}, the record of what the compiler read: "
        "build with the Ninja generator.")
endif()
file(MAKE_DIRECTORY "${copy}")
file(COPY_FILE "${log}" "${copy}/.ninja_deps")
file(WRITE "${copy}/build.ninja" "")
set(objects "")
foreach(object IN LISTS reads_objects)
    file(RELATIVE_PATH relative "${reads_build_root}" "${object}")
    list(APPEND objects "${relative}")
endforeach()
execute_process(COMMAND "${reads_ninja}" -C "${copy}" -n -t deps ${objects}
    OUTPUT_VARIABLE listing ERROR_VARIABLE listing_error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    string(APPEND refused "    (all): Ninja has no record of what they read: ${listing_error}\n")
    fail()
endif()
string(REPLACE ";" "\\;" listing "${listing}")

# Each object has a line "OBJECT: #deps N, deps mtime T (VALID|STALE)" followed by one line per
# file it read, indented, or "OBJECT: deps not found".
string(REGEX MATCHALL "(^|\n)[^ \n][^\n]*" headers "${listing}")
set(recorded "")
foreach(header IN LISTS headers)
    string(STRIP "${header}" header)
    if(header MATCHES "^(.+): #deps [0-9]+, deps mtime")
        list(APPEND recorded "${CMAKE_MATCH_1}")
    elseif(header MATCHES "^(.+): deps not found$")
        refuse("${CMAKE_MATCH_1}" "(all)" "Ninja has no record of what it read")
    endif()
endforeach()
foreach(object IN LISTS objects)
    if(NOT object IN_LIST recorded)
        refuse("${object}" "(all)" "Ninja has no record of what it read")
    endif()
endforeach()
string(REGEX MATCHALL "\n    [^\n]+" paths "${listing}")
list(TRANSFORM paths REPLACE "^\n    " "")

# The first object that read a path, to name it.
function(reader_of variable path)
    string(FIND "${listing}" "\n    ${path}\n" at)
    string(SUBSTRING "${listing}" 0 ${at} before)
    string(REGEX MATCHALL "(^|\n)[^ \n][^\n]*: #deps" objects "${before}")
    list(POP_BACK objects object)
    string(REGEX REPLACE "^\n?(.*): #deps$" "\\1" object "${object}")
    set(${variable} "${object}" PARENT_SCOPE)
endfunction()

list(REMOVE_DUPLICATES paths)
foreach(path IN LISTS paths)
    set(written "${path}")
    set(why "")
    if(path MATCHES "^/proc/(self|thread-self)/cwd(/.*)?$")
        set(path "${reads_build_root}${CMAKE_MATCH_2}")
    elseif(path MATCHES "^/proc/(self|thread-self)/root(/.*)$")
        set(path "${CMAKE_MATCH_2}")
    elseif(path MATCHES "^/(proc|dev)/")
        set(why "names a file through another process or a descriptor")
    elseif(NOT IS_ABSOLUTE "${path}")
        set(path "${reads_build_root}/${path}")
    endif()
    if(why STREQUAL "" AND NOT EXISTS "${path}")
        set(why "names no file (Ninja shortens a \"..\" after a link without following the link)")
    endif()
    if(why STREQUAL "")
        file(REAL_PATH "${path}" real)
        starts_with_any(may_read "${real}" ${allowed} ${generated})
        starts_with_any(in_build "${real}" ${build_root})
        starts_with_any(in_sources "${real}" ${source_root})
        if(NOT may_read AND (in_build OR in_sources))
            in_repository(real "${real}")
            set(why "is ${real}, outside the folders it may see")
        endif()
    endif()
    if(NOT why STREQUAL "")
        reader_of(reader "${written}")
        refuse("${reader}" "${written}" "${why}")
    endif()
endforeach()

if(NOT refused STREQUAL "")
    fail()
endif()
