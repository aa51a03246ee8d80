# Shared build helpers.

# Warnings for our own code.
function(quorvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# quorvel_library(<name> [DEPS <targets>...])
# A static library made of every .cpp in the calling folder (recursively).
function(quorvel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  quorvel_warnings(${name})
endfunction()

# quorvel_test(<name> [SOURCES <files>...] [DEPS <targets>...] [LABELS <labels>...])
# One GoogleTest executable from the given SOURCES (default: every .cpp in the
# calling folder); each test
# case becomes a CTest test named "<name>.<Suite>.<Case>" so that
# `ctest -R <name>` selects a whole library's tests.
function(quorvel_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  if(NOT "GTest::gtest_main" IN_LIST ARG_DEPS AND NOT "quorvel_test_main" IN_LIST ARG_DEPS)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  quorvel_warnings(${name})
  include(GoogleTest)
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS "${ARG_LABELS}")
endfunction()
