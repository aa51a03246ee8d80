# The house rules the compiler does not see (scripts/check-rules,
# docs/house-rules.md): file-local names that two files of one target
# define, owning std::unique_ptr / std::shared_ptr fields in headers, input
# given by tests past the test support, file names of tests, fuzz targets
# and benchmarks off their pattern, and catch (...) outside the places that
# must swallow everything. The exceptions are cmake/RulesAllowed.txt.
#
# Runs in every build beside the include check, on the sources of every
# target and the headers of tests/, bench/ and tools/; a file's findings are
# kept in build/rules_cache.json, so that a build after an edit reads only
# the files that changed. -DQUORVEL_RULES_CHECK=OFF leaves it out.

option(QUORVEL_RULES_CHECK "Check the house rules in every build" ON)

function(quorvel_rules_check)
  if(NOT QUORVEL_RULES_CHECK)
    return()
  endif()
  find_program(QUORVEL_PYTHON NAMES python3 HINTS /usr/bin)
  if(NOT QUORVEL_PYTHON)
    message(FATAL_ERROR "The house rules check needs python3 (scripts/setup installs it), "
                        "or configure with -DQUORVEL_RULES_CHECK=OFF")
  endif()
  get_property(all GLOBAL PROPERTY QUORVEL_TARGETS)
  get_property(fuzzers GLOBAL PROPERTY QUORVEL_FUZZ_TARGETS)
  set(sources "")
  foreach(t IN LISTS all fuzzers)
    get_target_property(folder ${t} QUORVEL_FOLDER)
    get_target_property(list ${t} SOURCES)
    foreach(s IN LISTS list)
      if(NOT IS_ABSOLUTE ${s})
        set(s ${folder}/${s})
      endif()
      string(FIND "${s}" "${CMAKE_BINARY_DIR}/" in_build)
      if(NOT in_build EQUAL 0 AND s MATCHES "\\.(cpp|h)$")
        list(APPEND sources ${s})
      endif()
    endforeach()
  endforeach()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/tests/*.h ${PROJECT_SOURCE_DIR}/bench/*.h ${PROJECT_SOURCE_DIR}/tools/*.h)
  list(APPEND sources ${headers})
  list(REMOVE_DUPLICATES sources)
  set(maps --map ${CMAKE_BINARY_DIR}/include_map.txt)
  set(map_files ${CMAKE_BINARY_DIR}/include_map.txt)
  if(fuzzers)
    list(APPEND maps --map ${CMAKE_BINARY_DIR}/fuzz_include_map.txt)
    list(APPEND map_files ${CMAKE_BINARY_DIR}/fuzz_include_map.txt)
  endif()
  set(stamp ${CMAKE_BINARY_DIR}/rules_check.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${QUORVEL_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/check-rules --root ${PROJECT_SOURCE_DIR} ${maps}
            --allowed ${PROJECT_SOURCE_DIR}/cmake/RulesAllowed.txt
            --cache ${CMAKE_BINARY_DIR}/rules_cache.json --stamp ${stamp}
    DEPENDS ${sources} ${map_files} ${PROJECT_SOURCE_DIR}/scripts/check-rules
            ${PROJECT_SOURCE_DIR}/cmake/RulesAllowed.txt
    COMMENT "Checking the house rules (scripts/check-rules)"
    VERBATIM)
  # The object model's type names (cmake/ObjectModelTypes.txt) are declared.
  set(names_stamp ${CMAKE_BINARY_DIR}/names_check.stamp)
  add_custom_command(
    OUTPUT ${names_stamp}
    COMMAND ${QUORVEL_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/check-names --root ${PROJECT_SOURCE_DIR}
            --stamp ${names_stamp}
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/scripts/check-names ${PROJECT_SOURCE_DIR}/cmake/ObjectModelTypes.txt
    COMMENT "Checking the object model's type names (scripts/check-names)"
    VERBATIM)
  add_custom_target(rules_check ALL DEPENDS ${stamp} ${names_stamp})
  # The check itself: one violation of each rule planted in a scratch tree
  # must be found, with its file and line, and the tree must pass once they
  # are gone.
  add_test(NAME house_rules.RulesCheck.FindsEachPlantedViolation
           COMMAND ${QUORVEL_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/check-rules --self-test)
  add_test(NAME house_rules.NamesCheck.FindsAMissingAndAStaleName
           COMMAND ${QUORVEL_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/check-names --self-test)
  # The counter of reaches into private fields reads the fields the property
  # macros declare: a scratch tree with known reaches.
  add_test(NAME house_rules.CountReaches.CountsMacroFieldsAndNoOther
           COMMAND ${QUORVEL_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/count-reaches --self-test)
endfunction()

# At the end of the top-level CMakeLists.txt, once every target and the
# include maps are made.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL quorvel_rules_check)
