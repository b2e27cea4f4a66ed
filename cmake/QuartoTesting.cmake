find_package(GTest REQUIRED)
include(GoogleTest)

# Every suite built and every test run, none left out or skipped for want of
# something on the machine: on by default in CI (CI=true), where a missing
# dependency would otherwise leave a suite out unseen (docs/testing.md).
if("$ENV{CI}" STREQUAL "true" OR "$ENV{CI}" STREQUAL "1")
  set(quarto_require_all_default ON)
else()
  set(quarto_require_all_default OFF)
endif()
option(QUARTO_REQUIRE_ALL_TESTS
  "Stop when a test suite cannot be built, fail tests that would skip" ${quarto_require_all_default})

# quarto_suite_missing(SUITE REASON): SUITE is left out because REASON.
# A note for a developer; with QUARTO_REQUIRE_ALL_TESTS the configure stops.
function(quarto_suite_missing SUITE REASON)
  if(QUARTO_REQUIRE_ALL_TESTS)
    message(FATAL_ERROR "test suite ${SUITE} cannot be built: ${REASON} "
      "(QUARTO_REQUIRE_ALL_TESTS is on; install what is missing)")
  endif()
  message(STATUS "test suite ${SUITE} left out: ${REASON}")
endfunction()

# quarto_add_gtest(NAME LABELS label... SOURCES src... LIBRARIES lib...)
# One GoogleTest executable; each test case becomes a CTest test carrying the
# labels, run in a scratch folder of its own so log files stay out of the tree.
function(quarto_add_gtest NAME)
  cmake_parse_arguments(ARG "" "" "LABELS;SOURCES;LIBRARIES" ${ARGN})
  add_executable(${NAME} ${ARG_SOURCES})
  target_link_libraries(${NAME} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
  set(work_dir ${CMAKE_CURRENT_BINARY_DIR}/${NAME}.work)
  file(MAKE_DIRECTORY ${work_dir})
  gtest_discover_tests(${NAME}
    WORKING_DIRECTORY ${work_dir}
    DISCOVERY_MODE PRE_TEST
    # Listing the tests starts the program; under Wine, with many starting at
    # once, that can take longer than the default 5 s.
    DISCOVERY_TIMEOUT 120
    TEST_LIST ${NAME}_TESTS)
  # Labels are set by a script that CTest runs after discovery: passed through
  # gtest_discover_tests' PROPERTIES, a list of labels loses all but the first.
  set(labels_script ${CMAKE_CURRENT_BINARY_DIR}/${NAME}_labels.cmake)
  file(WRITE ${labels_script}
    "foreach(test IN LISTS ${NAME}_TESTS)\n"
    "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${ARG_LABELS}\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_script})
endfunction()
