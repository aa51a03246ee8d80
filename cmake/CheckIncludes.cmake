# Fails when a source file includes a header of a library that its target does
# not depend on. Run by the build (see quorvel_include_check):
#   cmake -DROOT=<source dir> -DMAP=<include_map.txt> -DSTAMP=<file> -P CheckIncludes.cmake
#
# The map has three kinds of lines:
#   LIB <library> <folder>          the folder that holds a library
#   TARGET <target> <dep>,<dep>...  a target's project dependencies, transitively
#   FILE <target> <path>            a source or header of a target
# An include "a/b/C.h" belongs to the library whose folder is the longest
# prefix of a/b/C.h; it may be included by that library itself and by the
# targets that depend on it. Includes without a folder ("Fixture.h") and
# angle-bracket includes are not checked.

cmake_minimum_required(VERSION 3.25)
file(STRINGS ${MAP} lines)
set(lib_names "")
foreach(line IN LISTS lines)
  string(REPLACE " " ";" parts "${line}")
  list(GET parts 0 kind)
  if(kind STREQUAL "LIB")
    list(GET parts 1 lib)
    list(GET parts 2 folder)
    list(APPEND lib_names ${lib})
    set(folder_of_${lib} ${folder})
  elseif(kind STREQUAL "TARGET")
    list(GET parts 1 target)
    list(LENGTH parts n)
    if(n GREATER 2)
      list(GET parts 2 deps)
      string(REPLACE "," ";" deps "${deps}")
    else()
      set(deps "")
    endif()
    set(deps_of_${target} ${deps})
  endif()
endforeach()

# The library a header path belongs to (empty: none).
function(owner_of result path)
  set(best "")
  set(best_len 0)
  foreach(lib IN LISTS lib_names)
    set(folder ${folder_of_${lib}})
    string(LENGTH "${folder}" len)
    string(FIND "${path}" "${folder}/" at)
    if(at EQUAL 0 AND len GREATER best_len)
      set(best ${lib})
      set(best_len ${len})
    endif()
  endforeach()
  set(${result} ${best} PARENT_SCOPE)
endfunction()

set(errors "")
set(owner_cache "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^FILE ")
    continue()
  endif()
  string(REPLACE " " ";" parts "${line}")
  list(GET parts 1 target)
  list(GET parts 2 path)
  file(STRINGS ${ROOT}/${path} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/[^\"]*\"")
  foreach(inc IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${inc}")
    string(MAKE_C_IDENTIFIER "${header}" key)
    if(NOT DEFINED owner_${key})
      owner_of(owner "${header}")
      set(owner_${key} "${owner}")
    endif()
    set(owner "${owner_${key}}")
    if(owner STREQUAL "" OR owner STREQUAL target)
      continue()
    endif()
    if(NOT owner IN_LIST deps_of_${target})
      string(APPEND errors "  ${path}: includes \"${header}\" of ${owner}, which ${target} does not depend on\n")
    endif()
  endforeach()
endforeach()

if(errors)
  message(FATAL_ERROR "Includes outside the target's dependencies (add the library to DEPS, or move the code):\n${errors}")
endif()
file(TOUCH ${STAMP})
