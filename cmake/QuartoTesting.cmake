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
    PROPERTIES LABELS "${ARG_LABELS}")
endfunction()
