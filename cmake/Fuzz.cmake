# Fuzz targets and the sanitizer build of the libraries they link.
#
# A fuzz target is a program in tests/<library>/fuzz/ that feeds mutated and
# hostile inputs to a reader of outside data (tests/support/fuzz/Fuzz.h). It
# is built with the address and undefined-behaviour sanitizers and links the
# sanitized build of each project library it uses: <library>_asan, made once
# from the library's own sources and shared by every fuzz target. Only the
# libraries some fuzz target needs get a sanitized build; a reader that sits
# in a library the fuzzers need no more of (the RTF reader of platform_ui)
# gets a sanitized part of its own instead of the whole library, and a
# library none of whose code reads what the fuzzers feed is linked as it is
# (QUORVEL_FUZZ_LINKED_AS_IS below).
#
#   quorvel_fuzz(<name> SOURCES <files>... DEPS <libraries>... [PLAIN] [INPUTS <count>] [NO_LEAK_CHECK])
#
# ctest runs each target on INPUTS inputs (default 3000) and the structured
# hostile cases, labelled "fuzz"; the long run gives every target 100,000
# inputs through QUORVEL_FUZZ_INPUTS (docs/fuzzing.md). -DQUORVEL_FUZZ=OFF
# leaves the fuzz targets and the sanitized libraries out of the build.

option(QUORVEL_FUZZ "Build the fuzz targets and the sanitized libraries they link" ON)
# OFF: the fuzz targets link the ordinary libraries, without the sanitizers
# (a build of its own, to time a case without the sanitizers' cost).
option(QUORVEL_FUZZ_SANITIZE "Build the fuzz targets with the address and undefined-behaviour sanitizers" ON)

if(QUORVEL_FUZZ_SANITIZE)
  # -O1 and line tables: what the sanitizers need for exact reports, at about
  # half the compile time of -O2 with full debug information.
  set(QUORVEL_SANITIZE -O1 -g1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  set(QUORVEL_SANITIZE_LINK -fsanitize=address,undefined)
else()
  set(QUORVEL_SANITIZE "")
  set(QUORVEL_SANITIZE_LINK "")
endif()

# Whether target is a library of the project (made by quorvel_library).
function(quorvel_is_project_library result target)
  set(${result} FALSE PARENT_SCOPE)
  if(NOT TARGET ${target})
    return()
  endif()
  get_property(all GLOBAL PROPERTY QUORVEL_TARGETS)
  get_target_property(type ${target} TYPE)
  if(target IN_LIST all AND type STREQUAL "STATIC_LIBRARY")
    set(${result} TRUE PARENT_SCOPE)
  endif()
endfunction()

# Project libraries the fuzz targets link as they are, over the sanitized
# builds of the libraries below them: none of their code reads what a fuzz
# target feeds it. The UI layer is there for the print loops and the print
# dialog of the page store (preview_pages_asan, platform_print_asan); its
# readers of outside data, the RTF reader and the picture loaders, are fuzzed
# through sanitized parts of their own (tests/ui/fuzz, tests/controls/fuzz).
# A sanitized build of the whole UI layer cost more than any other library's.
# A program that links one of these must not link a sanitized part of it too
# (platform_ui_graphics_asan, platform_ui_rtf_asan): their objects would define
# the same symbols twice.
set(QUORVEL_FUZZ_LINKED_AS_IS platform_ui)

# <library>_as_is: the library's own archive, not sanitized, over the
# sanitized builds of its dependencies. The archive is linked by its file, not
# by its target, so that the plain builds of the libraries below it stay out
# of the program (their sanitized builds hold the same symbols).
function(quorvel_linked_as_is lib)
  if(TARGET ${lib}_as_is)
    return()
  endif()
  quorvel_sanitized_deps_of(links ${lib})
  add_library(${lib}_as_is INTERFACE)
  target_include_directories(${lib}_as_is INTERFACE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${lib}_as_is INTERFACE $<TARGET_FILE:${lib}> ${links})
  add_dependencies(${lib}_as_is ${lib})
endfunction()

# The link libraries of a sanitized build of <lib>: its own link libraries,
# each replaced as quorvel_sanitized_deps does.
function(quorvel_sanitized_deps_of result lib)
  get_target_property(deps ${lib} LINK_LIBRARIES)
  if(NOT deps)
    set(deps "")
  endif()
  quorvel_sanitized_deps(out ${deps})
  set(${result} ${out} PARENT_SCOPE)
endfunction()

# The link libraries of a sanitized build: project libraries replaced by
# their sanitized builds (made on the way) or, for those linked as they are,
# by their archives; the rest kept.
function(quorvel_sanitized_deps result)
  set(out "")
  foreach(dep IN LISTS ARGN)
    quorvel_is_project_library(is_project ${dep})
    if(is_project AND NOT QUORVEL_FUZZ_SANITIZE)
      list(APPEND out ${dep})
    elseif(is_project AND dep IN_LIST QUORVEL_FUZZ_LINKED_AS_IS)
      quorvel_linked_as_is(${dep})
      list(APPEND out ${dep}_as_is)
    elseif(is_project)
      quorvel_sanitized_library(${dep})
      list(APPEND out ${dep}_asan)
    else()
      # A package found in a library's own folder (ZLIB::ZLIB) is found
      # again here, where its target is not seen.
      if(NOT TARGET ${dep} AND dep MATCHES "^([A-Za-z0-9_]+)::")
        find_package(${CMAKE_MATCH_1} REQUIRED)
      endif()
      list(APPEND out ${dep})
    endif()
  endforeach()
  set(${result} ${out} PARENT_SCOPE)
endfunction()

function(quorvel_sanitize target)
  target_compile_options(${target} PRIVATE ${QUORVEL_SANITIZE})
  target_link_options(${target} INTERFACE ${QUORVEL_SANITIZE_LINK})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  quorvel_warnings(${target})
endfunction()

# <library>_asan: every source of the library, with the sanitizers, over the
# sanitized builds of the project libraries it depends on.
function(quorvel_sanitized_library lib)
  if(TARGET ${lib}_asan)
    return()
  endif()
  get_target_property(sources ${lib} SOURCES)
  get_target_property(dir ${lib} SOURCE_DIR)
  set(files "")
  foreach(s IN LISTS sources)
    if(NOT IS_ABSOLUTE ${s})
      set(s ${dir}/${s})
    endif()
    string(FIND "${s}" "${CMAKE_BINARY_DIR}/unity/" batch)
    if(NOT batch EQUAL 0)
      list(APPEND files ${s})
    endif()
  endforeach()
  quorvel_sanitized_deps_of(links ${lib})
  add_library(${lib}_asan STATIC ${files})
  quorvel_sanitize(${lib}_asan)
  quorvel_unity(${lib}_asan)
  target_link_libraries(${lib}_asan PUBLIC ${links})
endfunction()

# quorvel_sanitized_part(<name> FROM <library> FILES <regex> DEPS <libraries>...)
# The sources of a library that match the regex, with the sanitizers, over the
# sanitized builds of DEPS: a reader of outside data fuzzed without the rest
# of its library.
function(quorvel_sanitized_part name)
  cmake_parse_arguments(ARG "" "FROM;FILES" "DEPS" ${ARGN})
  if(TARGET ${name})
    return()
  endif()
  if(NOT QUORVEL_FUZZ_SANITIZE)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_FROM} ${ARG_DEPS})
    set_target_properties(${name} PROPERTIES QUORVEL_PART_OF ${ARG_FROM})
    return()
  endif()
  get_target_property(sources ${ARG_FROM} SOURCES)
  get_target_property(dir ${ARG_FROM} SOURCE_DIR)
  set(files "")
  foreach(s IN LISTS sources)
    if(NOT IS_ABSOLUTE ${s})
      set(s ${dir}/${s})
    endif()
    string(FIND "${s}" "${CMAKE_BINARY_DIR}/unity/" batch)
    if(s MATCHES "${ARG_FILES}" AND NOT batch EQUAL 0)
      list(APPEND files ${s})
    endif()
  endforeach()
  quorvel_sanitized_deps(links ${ARG_DEPS})
  add_library(${name} STATIC ${files})
  quorvel_sanitize(${name})
  quorvel_unity(${name})
  target_link_libraries(${name} PUBLIC ${links})
  set_target_properties(${name} PROPERTIES QUORVEL_PART_OF ${ARG_FROM})
endfunction()

# quorvel_fuzz(<name> SOURCES <files>... DEPS <libraries>... [PLAIN]
#              [INPUTS <count>] [NO_LEAK_CHECK])
# DEPS are the project libraries by their own names (linked sanitized) and
# any other library; a sanitized part (quorvel_sanitized_part) is named as it
# is. The target's includes are checked against the libraries named.
#
# PLAIN: DEPS are linked as they are, without the sanitizers; the reader's
# own sources are among SOURCES and compiled into the program with them (a
# reader that sits in the grid or above it, whose libraries would cost more
# to build sanitized than everything else the fuzzers build). The reader's
# objects come first in the link, so the library's own copy of them stays out.
# NO_LEAK_CHECK: leaks are not reported (a reader over code that keeps
# objects for the life of the program).
function(quorvel_fuzz name)
  cmake_parse_arguments(ARG "PLAIN;NO_LEAK_CHECK" "INPUTS" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_INPUTS)
    set(ARG_INPUTS 3000)
  endif()
  if(ARG_PLAIN)
    set(links ${ARG_DEPS})
  else()
    quorvel_sanitized_deps(links ${ARG_DEPS})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${QUORVEL_SANITIZE})
  target_link_options(${name} PRIVATE ${QUORVEL_SANITIZE_LINK})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${links})
  quorvel_warnings(${name})
  # The driver and the reader's sources it compiles in share their headers.
  quorvel_unity(${name} ALL)
  set_property(GLOBAL APPEND PROPERTY QUORVEL_FUZZ_TARGETS ${name})
  set_target_properties(${name} PROPERTIES QUORVEL_FOLDER ${CMAKE_CURRENT_SOURCE_DIR} QUORVEL_FUZZ_DEPS "${ARG_DEPS}")
  if(ARG_NO_LEAK_CHECK)
    set(leaks 0)
  else()
    set(leaks 1)
  endif()
  add_test(NAME ${name}.Short COMMAND ${name} ${ARG_INPUTS})
  # Leaks are reported at the end; a refused allocation is an error the
  # program sees (and counts as a failure), not an abort.
  set_tests_properties(${name}.Short PROPERTIES LABELS fuzz TIMEOUT 1200
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUORVEL_FUZZ_SHORT=1;ASAN_OPTIONS=detect_leaks=${leaks}:allocator_may_return_null=1")
endfunction()

# Adds every tests/<library>/fuzz folder.
function(quorvel_fuzz_folders)
  if(NOT QUORVEL_FUZZ)
    return()
  endif()
  file(GLOB folders LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tests/*/fuzz)
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY ${folder} AND EXISTS ${folder}/CMakeLists.txt)
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${folder})
      add_subdirectory(${rel})
    endif()
  endforeach()
endfunction()

# The include check of the fuzz targets (cmake/CheckIncludes.cmake), on the
# libraries they name: their sanitized builds hold the same sources. Call
# once, at the end of the top-level CMakeLists.txt.
function(quorvel_fuzz_include_check)
  get_property(fuzzers GLOBAL PROPERTY QUORVEL_FUZZ_TARGETS)
  if(NOT fuzzers)
    return()
  endif()
  get_property(all GLOBAL PROPERTY QUORVEL_TARGETS)
  set(map "")
  foreach(t IN LISTS all)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      get_target_property(folder ${t} QUORVEL_FOLDER)
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${folder})
      string(APPEND map "LIB ${t} ${rel}\n")
    endif()
  endforeach()
  set(all_sources "")
  foreach(t IN LISTS fuzzers)
    get_target_property(named ${t} QUORVEL_FUZZ_DEPS)
    set(deps "")
    foreach(d IN LISTS named)
      if(TARGET ${d})
        get_target_property(whole ${d} QUORVEL_PART_OF)
        if(whole)
          set(d ${whole})
        endif()
      endif()
      if(d IN_LIST all)
        list(APPEND deps ${d})
        quorvel_project_deps(below ${d})
        list(APPEND deps ${below})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES deps)
    list(JOIN deps "," deps_text)
    string(APPEND map "TARGET ${t} ${deps_text}\n")
    get_target_property(folder ${t} QUORVEL_FOLDER)
    get_target_property(sources ${t} SOURCES)
    foreach(s IN LISTS sources)
      if(NOT IS_ABSOLUTE ${s})
        set(s ${folder}/${s})
      endif()
      string(FIND "${s}" "${CMAKE_BINARY_DIR}/" in_build)
      if(in_build EQUAL 0)  # a unity batch of the files listed beside it
        continue()
      endif()
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${s})
      string(APPEND map "FILE ${t} ${rel}\n")
      list(APPEND all_sources ${s})
    endforeach()
  endforeach()
  set(map_file ${CMAKE_BINARY_DIR}/fuzz_include_map.txt)
  file(WRITE ${map_file}.tmp "${map}")
  configure_file(${map_file}.tmp ${map_file} COPYONLY)
  set(stamp ${CMAKE_BINARY_DIR}/fuzz_include_check.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DMAP=${map_file} -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    DEPENDS ${all_sources} ${map_file} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMENT "Checking that every fuzz target includes only its libraries' headers"
    VERBATIM)
  add_custom_target(fuzz_include_check ALL DEPENDS ${stamp})
endfunction()
