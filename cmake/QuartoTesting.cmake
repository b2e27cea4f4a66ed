find_package(GTest REQUIRED)
include(GoogleTest)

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
