# Shared build helpers.
#
# Every target of the project is made by one of the functions below, so that
# each gets the project's warnings, a precompiled header and a place in the
# include check (cmake/CheckIncludes.cmake): a source file may include the
# headers of its own target and of the targets it depends on (DEPS,
# transitively), nothing else. The check runs as part of every build.

include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Rules.cmake)

# Warnings for our own code. QUORVEL_WERROR makes each an error (scripts/test
# and .ci/run build so): the build prints no warning, and one that comes back
# fails it where it was written.
option(QUORVEL_WERROR "Treat compiler warnings as errors" OFF)
function(quorvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(QUORVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Precompiled headers, off by default: since the published properties are
# compiled only in each class's own file, a file spends its time in the
# project's own headers, and a precompiled header of the shared ones saves
# next to nothing (a grid file: 13.5 s of CPU with it, 13.8 s without) while
# it costs a compile per profile and keeps ccache from sharing objects
# between clones (the compiled header is part of every hash and differs from
# tree to tree). -DQUORVEL_PRECOMPILED_HEADERS=ON gives every target one.
option(QUORVEL_PRECOMPILED_HEADERS "Give every target a precompiled header" OFF)

# Headers every target precompiles: the standard library and Qt pieces that
# nearly every file includes, then the project's own base headers the target
# may use. A header listed here must not depend on anything a target lacks.
set(QUORVEL_PCH_STD <algorithm> <functional> <map> <memory> <optional> <set> <string> <type_traits>
                    <unordered_map> <utility> <vector>)
set(QUORVEL_PCH_QTCORE <QByteArray> <QHash> <QList> <QString> <QStringList>)
set(QUORVEL_PCH_RTL "${PROJECT_SOURCE_DIR}/platform/rtl/Classes.h"
                    "${PROJECT_SOURCE_DIR}/platform/rtl/Property.h"
                    "${PROJECT_SOURCE_DIR}/platform/rtl/SysUtils.h"
                    "${PROJECT_SOURCE_DIR}/platform/rtl/TypInfo.h"
                    "${PROJECT_SOURCE_DIR}/platform/rtl/Variant.h")
set(QUORVEL_PCH_QTGUI <QColor> <QFont> <QImage> <QPainter> <QWidget>)
set(QUORVEL_PCH_UI "${PROJECT_SOURCE_DIR}/platform/ui/Controls.h"
                   "${PROJECT_SOURCE_DIR}/platform/ui/Graphics.h")
set(QUORVEL_PCH_GTEST <gtest/gtest.h>)

# Whether target (or anything it links, transitively) is `what`.
function(quorvel_links_to result target what)
  set(seen "")
  set(queue ${target})
  set(found FALSE)
  while(queue)
    list(POP_FRONT queue t)
    if(t STREQUAL what)
      set(found TRUE)
      break()
    endif()
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(libs ${t} LINK_LIBRARIES)
    endif()
    if(libs)
      list(APPEND queue ${libs})
    endif()
  endwhile()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# Gives target its precompiled header, from what it links. Targets that link
# alike share one: the header is compiled once per profile (what the target
# links, library or program) by a small donor target, and every target of the
# profile reuses it, which saves a compile and some 150 MB per target.
function(quorvel_pch target)
  if(NOT QUORVEL_PRECOMPILED_HEADERS)
    return()
  endif()
  set(pch ${QUORVEL_PCH_STD})
  quorvel_links_to(has_core ${target} Qt6::Core)
  quorvel_links_to(has_rtl ${target} platform_rtl)
  quorvel_links_to(has_gui ${target} Qt6::Widgets)
  quorvel_links_to(has_ui ${target} platform_ui)
  quorvel_links_to(has_gtest ${target} GTest::gtest)
  if(target STREQUAL "platform_rtl")
    set(has_rtl TRUE)
  endif()
  if(target STREQUAL "platform_ui")
    set(has_ui TRUE)
  endif()
  set(profile "")
  set(links "")
  if(has_core OR has_rtl)
    list(APPEND pch ${QUORVEL_PCH_QTCORE})
    string(APPEND profile "_core")
    list(APPEND links Qt6::Core)
  endif()
  if(has_rtl)
    list(APPEND pch ${QUORVEL_PCH_RTL})
    string(APPEND profile "_rtl")
  endif()
  if(has_gui OR has_ui)
    list(APPEND pch ${QUORVEL_PCH_QTGUI})
    string(APPEND profile "_gui")
    list(APPEND links Qt6::Widgets Qt6::Gui)
  endif()
  if(has_ui)
    list(APPEND pch ${QUORVEL_PCH_UI})
    string(APPEND profile "_ui")
  endif()
  if(has_gtest)
    list(APPEND pch ${QUORVEL_PCH_GTEST})
    string(APPEND profile "_gtest")
    list(APPEND links GTest::gtest)
  endif()
  # Libraries compile position-independent code, programs position-independent
  # executables: the two cannot share a header.
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(donor quorvel_pch_exe${profile})
  else()
    set(donor quorvel_pch_lib${profile})
  endif()
  if(NOT TARGET ${donor})
    set(source ${CMAKE_BINARY_DIR}/pch/${donor}.cpp)
    if(type STREQUAL "EXECUTABLE")
      file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
      add_executable(${donor} ${source})
    else()
      file(CONFIGURE OUTPUT ${source} CONTENT "// precompiled header donor\n")
      add_library(${donor} OBJECT ${source})
    endif()
    target_include_directories(${donor} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${donor} PRIVATE ${links})
    quorvel_warnings(${donor})
    target_precompile_headers(${donor} PRIVATE ${pch})
    # The compiled header records the absolute paths of its headers, which
    # the cache's tree-relative hashing cannot see: a header compiled in
    # another clone would bring that clone's files along (and its once-only
    # headers would be read a second time). It is compiled in each tree.
    set_target_properties(${donor} PROPERTIES CXX_COMPILER_LAUNCHER "")
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()

# Unity builds: a target's .cpp files are compiled in batches, each batch one
# translation unit that includes its files one after the other
# (build/unity/<target>/<first file>.cpp). A file of the project spends most of
# its time reading and instantiating the headers it includes, the same ones as
# its neighbours', so a batch of eight costs little more than one file: the
# summed compile time of a cold build drops to less than half. A batch of
# sixteen reads those headers half as often again and emits the inline and
# template code they share once where two batches each emitted it: the grid's
# objects took 74 s of CPU cold against 99 s in batches of eight, its largest
# batch 920 MB against 780 MB; an edit recompiles a batch of about 10 s
# instead of 7 s (the grid's; -DQUORVEL_UNITY_BUILD=OFF while editing one
# file is quicker still). Files of one
# batch share one scope: a file-local name (a static function, a name in an
# anonymous namespace, a macro, a using-directive) must not clash with one of
# another file of the same target (CONTRIBUTING.md). -DQUORVEL_UNITY_BUILD=OFF
# compiles every file on its own, the quicker turn while editing one file.
option(QUORVEL_UNITY_BUILD "Compile each target's sources in batches" ON)
set(quorvel_batch_default 16)
set(QUORVEL_UNITY_BATCH ${quorvel_batch_default} CACHE STRING "Files per unity batch, on average")
# A build folder configured while the default was smaller keeps that value in
# its cache: it moves to the new default unless it was chosen (it differs
# from the default the folder was configured with: 8 in a folder configured
# before that default was recorded, whose include map is there already).
if(DEFINED CACHE{QUORVEL_UNITY_BATCH_DEFAULT})
  set(quorvel_batch_was "$CACHE{QUORVEL_UNITY_BATCH_DEFAULT}")
elseif(EXISTS ${CMAKE_BINARY_DIR}/include_map.txt)
  set(quorvel_batch_was 8)
else()
  set(quorvel_batch_was "") # a new folder: what the command line gave stays
endif()
if(quorvel_batch_was AND NOT quorvel_batch_was EQUAL quorvel_batch_default
   AND QUORVEL_UNITY_BATCH EQUAL quorvel_batch_was)
  set_property(CACHE QUORVEL_UNITY_BATCH PROPERTY VALUE ${quorvel_batch_default})
endif()
set(QUORVEL_UNITY_BATCH_DEFAULT ${quorvel_batch_default} CACHE INTERNAL "The default QUORVEL_UNITY_BATCH was configured with")
# Sources that a fuzz target compiles again into itself, with the sanitizers,
# while it links their library as it is: each stays an object of its own in
# the library, which the linker then leaves out, where a batch that holds it
# would be linked for a neighbour's sake and bring a second definition.
set(QUORVEL_UNITY_SKIP
    "/gridtools/DBGridEh(ImpExpData|Import|VCLDBIF)\\.cpp$"
    "/dbcontrols/DBNumberEditEh(Text)?\\.cpp$"
    "/grid/DBGridEhLayoutStore\\.cpp$")

# Makes target's .cpp files into unity batches (when QUORVEL_UNITY_BUILD is on).
# The batches are cut where a file's name hashes to a boundary, not every n
# files, so a file added or removed changes its own batch only and the other
# batches (and their objects in the compiler cache) stay. The batch includes
# its files by their paths from the project's root, so that the cache shares
# the objects between clones. A file whose SKIP_UNITY_BUILD_INCLUSION
# property is set, or that QUORVEL_UNITY_SKIP names, is compiled on its own;
# ALL (a fuzz target, which compiles those sources into itself) batches them
# too.
function(quorvel_unity target)
  if(NOT QUORVEL_UNITY_BUILD OR QUORVEL_UNITY_BATCH LESS 2)
    return()
  endif()
  set(skip_patterns ${QUORVEL_UNITY_SKIP})
  if(ARGV1 STREQUAL "ALL")
    set(skip_patterns "")
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(files "")
  foreach(s IN LISTS sources)
    if(NOT IS_ABSOLUTE ${s})
      set(s ${dir}/${s})
    endif()
    if(NOT s MATCHES "\\.cpp$")
      continue()
    endif()
    string(FIND "${s}" "${PROJECT_SOURCE_DIR}/" at)
    string(FIND "${s}" "${CMAKE_BINARY_DIR}/" in_build)
    get_source_file_property(skip ${s} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    foreach(pattern IN LISTS skip_patterns)
      if(s MATCHES "${pattern}")
        set(skip TRUE)
      endif()
    endforeach()
    if(at EQUAL 0 AND NOT in_build EQUAL 0 AND NOT skip)
      list(APPEND files ${s})
    endif()
  endforeach()
  # Even a target of one file gets its batch: a file may be a source of two
  # targets of one folder, and whether it is compiled on its own is a
  # property of the file in that folder, not of the target.
  if(NOT files)
    return()
  endif()
  list(SORT files)
  math(EXPR half "${QUORVEL_UNITY_BATCH} / 2")
  math(EXPR most "${QUORVEL_UNITY_BATCH} * 2")
  set(out ${CMAKE_BINARY_DIR}/unity/${target})
  set(batches "")
  set(batch "")
  set(first "")
  set(size 0)
  list(APPEND files "") # the end
  foreach(f IN LISTS files)
    if(f)
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${f})
      if(NOT first)
        get_filename_component(first ${f} NAME_WE)
      endif()
      string(APPEND batch "#include \"${rel}\"\n")
      math(EXPR size "${size} + 1")
      string(MD5 hash ${rel})
      string(SUBSTRING ${hash} 0 6 hash)
      math(EXPR cut "0x${hash} % ${half}")
    endif()
    if(size GREATER 0 AND (NOT f OR size GREATER_EQUAL most OR (size GREATER_EQUAL half AND cut EQUAL 0)))
      set(unity ${out}/${first}.cpp)
      if(unity IN_LIST batches)  # two files of one name in two folders
        list(LENGTH batches n)
        set(unity ${out}/${first}_${n}.cpp)
      endif()
      file(CONFIGURE OUTPUT ${unity} CONTENT
           "// Sources of ${target} compiled as one (QUORVEL_UNITY_BUILD).\n${batch}" @ONLY)
      list(APPEND batches ${unity})
      set(batch "")
      set(first "")
      set(size 0)
    endif()
  endforeach()
  list(REMOVE_ITEM files "")
  set_source_files_properties(${files} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batches})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  set_property(TARGET ${target} PROPERTY QUORVEL_UNITY_SOURCES ${batches})
endfunction()

# Records a target for the include check: its source folder, its sources.
function(quorvel_register target)
  set_property(GLOBAL APPEND PROPERTY QUORVEL_TARGETS ${target})
  set_property(TARGET ${target} PROPERTY QUORVEL_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# quorvel_library(<name> [DEPS <targets>...] [SOURCES <files>...])
# A static library made of every .cpp and .h in the calling folder
# (recursively), or of the given SOURCES.
function(quorvel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  quorvel_check_layer(${name} ${ARG_DEPS})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  quorvel_warnings(${name})
  quorvel_pch(${name})
  quorvel_register(${name})
  quorvel_unity(${name})
endfunction()

# quorvel_test(<name> [SERIAL] [PROGRAM <program>] [SOURCES <files>...] [DEPS <targets>...]
#              [LABELS <labels>...] [HEAVY <tests>...])
# One GoogleTest executable from the given SOURCES (default: every .cpp in the
# calling folder and below it, but for the fuzz targets of fuzz/); each test case becomes a CTest test named
# "<name>.<Suite>.<Case>" so that `ctest -R <name>` selects a whole library's
# tests. SERIAL: its tests run one at a time and never beside the tests of
# another SERIAL target: tests that show windows share the one virtual X
# server, whose keyboard focus and active window a test running beside them
# would take away. Tests without a window run beside them. A target that links
# the UI test support (quorvel_test_ui) shows windows and is SERIAL.
#
# HEAVY: the tests that need the machine to themselves (the growth checks,
# which measure their work against the processor's caches): GoogleTest
# patterns ("Suite.*", "Suite.Case"). They run alone (RUN_SERIAL), with
# nothing else of the run beside them; their names stay as they are.
#
# PROGRAM: the tests are not a program of their own but a part of <program>,
# which every part naming it builds together (their files share unity
# batches, so the headers they all include are read once per batch and the
# program is linked once). Each part keeps its own tests' names, labels and
# serial lock: its tests are those of the suites its files define, which no
# other part of the program may define too. A part's DEFINITIONS go to the
# whole program, and its DEPENDS too. Parts that must not share a process's
# set-up stay apart: tests on the test database (quorvel_test_db makes a
# database in every process that links it), programs with their own main()
# or global test environments, and the popup suites run again on a bare X
# server.
function(quorvel_test name)
  cmake_parse_arguments(ARG "SERIAL" "PROGRAM" "SOURCES;DEPS;LABELS;DEFINITIONS;DEPENDS;HEAVY" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/fuzz/")
  endif()
  set(program ${name})
  if(ARG_PROGRAM)
    set(program ${ARG_PROGRAM})
  endif()
  if(NOT TARGET ${program})
    add_executable(${program})
    quorvel_warnings(${program})
    quorvel_register(${program})
    if(ARG_PROGRAM)
      # Batches and the precompiled header once every part has joined.
      cmake_language(EVAL CODE "cmake_language(DEFER CALL quorvel_test_program_done ${program})")
    endif()
  elseif(NOT ARG_PROGRAM)
    message(FATAL_ERROR "quorvel_test(${name}): a target of that name exists")
  endif()
  target_sources(${program} PRIVATE ${sources})
  target_link_libraries(${program} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  if(ARG_DEFINITIONS)
    target_compile_definitions(${program} PRIVATE ${ARG_DEFINITIONS})
  endif()
  if(ARG_DEPENDS)
    add_dependencies(${program} ${ARG_DEPENDS})
  endif()
  if("GTest::gtest_main" IN_LIST ARG_DEPS OR "quorvel_test_main" IN_LIST ARG_DEPS)
    set_property(TARGET ${program} PROPERTY QUORVEL_OWN_MAIN TRUE)
  endif()
  set(props "")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  set(shows_windows FALSE)
  foreach(dep IN LISTS ARG_DEPS)
    quorvel_links_to(links_ui ${dep} quorvel_test_ui)
    if(links_ui)
      set(shows_windows TRUE)
    endif()
  endforeach()
  if(ARG_SERIAL OR shows_windows)
    list(APPEND props RESOURCE_LOCK quorvel_display)
  endif()
  set(filter "")
  if(ARG_PROGRAM)
    quorvel_test_suites(filter ${program} ${name} ${sources})
  endif()
  include(GoogleTest)
  if(ARG_HEAVY)
    list(JOIN ARG_HEAVY ":" heavy)
    gtest_discover_tests(${program} TEST_PREFIX "${name}." TEST_FILTER "${heavy}" DISCOVERY_TIMEOUT 60
                         DISCOVERY_MODE PRE_TEST PROPERTIES ${props} RUN_SERIAL TRUE)
    if(filter)
      set(filter "${filter}-${heavy}")
    else()
      set(filter "-${heavy}")
    endif()
  endif()
  gtest_discover_tests(${program} TEST_PREFIX "${name}." TEST_FILTER "${filter}" DISCOVERY_TIMEOUT 60
                       DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
  if(NOT ARG_PROGRAM)
    quorvel_test_program_done(${program})
  endif()
endfunction()

# The gtest filter that selects a part's tests in its program: the suites its
# files define (TEST and TEST_F at the start of a line). A suite that another
# part of the program defines too fails the configuration, as it would take
# that part's tests.
function(quorvel_test_suites result program part)
  set(suites "")
  foreach(s IN LISTS ARGN)
    if(NOT IS_ABSOLUTE ${s})
      set(s ${CMAKE_CURRENT_SOURCE_DIR}/${s})
    endif()
    file(STRINGS ${s} lines REGEX "^[ \t]*(TEST|TEST_F)\\([ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*,")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*TEST(_F)?\\([ \t]*([A-Za-z_][A-Za-z0-9_]*).*" "\\2" suite "${line}")
      list(APPEND suites ${suite})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  if(NOT suites)
    message(FATAL_ERROR "quorvel_test(${part}): no TEST or TEST_F in its files")
  endif()
  get_target_property(taken ${program} QUORVEL_PART_SUITES)
  if(NOT taken)
    set(taken "")
  endif()
  set(patterns "")
  foreach(suite IN LISTS suites)
    if("${suite}" IN_LIST taken)
      message(FATAL_ERROR "quorvel_test(${part}): suite ${suite} is defined by another part of ${program}")
    endif()
    list(APPEND patterns "${suite}.*")
  endforeach()
  list(APPEND taken ${suites})
  set_property(TARGET ${program} PROPERTY QUORVEL_PART_SUITES "${taken}")
  list(JOIN patterns ":" filter)
  set(${result} "${filter}" PARENT_SCOPE)
endfunction()

# Finishes a test program once its parts have joined: GoogleTest's main()
# unless a part brings its own, the precompiled header, the unity batches.
function(quorvel_test_program_done program)
  get_target_property(own_main ${program} QUORVEL_OWN_MAIN)
  if(NOT own_main)
    target_link_libraries(${program} PRIVATE GTest::gtest_main)
  endif()
  quorvel_pch(${program})
  quorvel_unity(${program})
  # A batch includes its files as GCC includes headers, so a test's fixture
  # in a file's anonymous namespace, from which each TEST_F's class derives,
  # would be reported as a header's type that every includer gets anew;
  # here the batch is the one translation unit that includes the file.
  # Names that files of one batch share are the house rules' to find.
  if(QUORVEL_UNITY_BUILD)
    target_compile_options(${program} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# quorvel_tool(<name> SOURCES <files>... [DEPS <targets>...])
# A small program (tools/, bench/).
function(quorvel_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  quorvel_warnings(${name})
  quorvel_pch(${name})
  quorvel_register(${name})
  quorvel_unity(${name})
endfunction()

# The dependencies of target among the project's targets, transitively.
function(quorvel_project_deps result target)
  get_property(all GLOBAL PROPERTY QUORVEL_TARGETS)
  set(seen "")
  get_target_property(queue ${target} LINK_LIBRARIES)
  if(NOT queue)
    set(queue "")
  endif()
  while(queue)
    list(POP_FRONT queue t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(libs)
      list(APPEND queue ${libs})
    endif()
  endwhile()
  set(deps "")
  foreach(t IN LISTS seen)
    if(t IN_LIST all)
      list(APPEND deps ${t})
    endif()
  endforeach()
  set(${result} ${deps} PARENT_SCOPE)
endfunction()

# Writes the include map and adds the check to every build. Call once, at the
# end of the top-level CMakeLists.txt.
function(quorvel_include_check)
  get_property(all GLOBAL PROPERTY QUORVEL_TARGETS)
  set(map "")
  set(all_sources "")
  # Folders that hold a library: an included header belongs to the library
  # whose folder is the longest prefix of its path.
  foreach(t IN LISTS all)
    get_target_property(type ${t} TYPE)
    get_target_property(folder ${t} QUORVEL_FOLDER)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${folder})
    if(type STREQUAL "STATIC_LIBRARY")
      string(APPEND map "LIB ${t} ${rel}\n")
    endif()
  endforeach()
  foreach(t IN LISTS all)
    quorvel_project_deps(deps ${t})
    list(JOIN deps "," deps_text)
    string(APPEND map "TARGET ${t} ${deps_text}\n")
    get_target_property(folder ${t} QUORVEL_FOLDER)
    get_target_property(sources ${t} SOURCES)
    foreach(s IN LISTS sources)
      if(NOT IS_ABSOLUTE ${s})
        set(s ${folder}/${s})
      endif()
      string(FIND "${s}" "${PROJECT_SOURCE_DIR}/" at)
      string(FIND "${s}" "${CMAKE_BINARY_DIR}/" in_build)
      if(at EQUAL 0 AND NOT in_build EQUAL 0 AND (s MATCHES "\\.(cpp|h)$"))
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${s})
        string(APPEND map "FILE ${t} ${rel}\n")
        list(APPEND all_sources ${s})
      endif()
    endforeach()
  endforeach()
  set(map_file ${CMAKE_BINARY_DIR}/include_map.txt)
  file(WRITE ${map_file}.tmp "${map}")
  configure_file(${map_file}.tmp ${map_file} COPYONLY)
  list(REMOVE_DUPLICATES all_sources)
  set(stamp ${CMAKE_BINARY_DIR}/include_check.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DMAP=${map_file} -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    DEPENDS ${all_sources} ${map_file} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMENT "Checking that every target includes only its dependencies' headers"
    VERBATIM)
  add_custom_target(include_check ALL DEPENDS ${stamp})
endfunction()
