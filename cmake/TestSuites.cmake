# family_test_suites(<target> LABEL <label> [PREFIX <prefix>]): one CTest test per GoogleTest
# test suite of <target>, discovered when ctest runs (the executable need not exist at configure
# time). A suite's tests run in one process: starting a sanitizer-instrumented test process
# costs about a fifth of a CPU-second, which one process per test case paid over a thousand
# times. `ctest -R <Suite>` selects a suite; `--gtest_filter` on the executable selects a case.
set(FAMILY_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesAdd.cmake)
function(family_test_suites target)
  cmake_parse_arguments(TS "" "LABEL;PREFIX" "" ${ARGN})
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  set(tests_file "${base}_tests.cmake")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"if(EXISTS \"$<TARGET_FILE:${target}>\")
  if(NOT EXISTS \"${tests_file}\" OR NOT \"${tests_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\")
    set(EXE \"$<TARGET_FILE:${target}>\")
    set(CTEST_FILE \"${tests_file}\")
    set(PREFIX \"${TS_PREFIX}\")
    set(LABEL \"${TS_LABEL}\")
    set(TIMEOUT 120)
    include(\"${FAMILY_TEST_SUITES_SCRIPT}\")
  endif()
  include(\"${tests_file}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
