# family_test_suites(<target> LABEL <label> [PREFIX <prefix>]): one CTest test per GoogleTest
# test suite of <target>, discovered when ctest runs (the executable need not exist at configure
# time). A suite's tests run in one process: starting a sanitizer-instrumented test process
# costs about a fifth of a CPU-second, which one process per test case paid over a thousand
# times. `ctest -R <Suite>` selects a suite; `--gtest_filter` on the executable selects a case.
set(FAMILY_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesAdd.cmake)
# AddressSanitizer options of every test, before any the environment gives (which win). A
# million-element suite holds several hundred megabytes under the sanitizers, and the defaults
# add to it: freed blocks wait in a 256 MB quarantine before reuse, and memory a suite's earlier
# cases freed stays resident while later ones allocate blocks of other sizes. With 32 MB and
# freed pages returned to the system every 100 ms, the largest suites peak 250 to 700 MB lower
# at the same CPU time (docs/build.md); use after free is still caught for the last 32 MB freed.
set(FAMILY_TEST_ASAN_OPTIONS "quarantine_size_mb=32:allocator_release_to_os_interval_ms=100"
  CACHE STRING "AddressSanitizer options of the tests (ASAN_OPTIONS, before the environment's)")
# ThreadSanitizer options of every test, likewise. A suite that holds a million cells, each with
# its synchronisation state, peaks near 1.5 GB under ThreadSanitizer; past 800 MB the sanitizer
# resets its shadow memory (what it remembers of earlier accesses), so such a suite stays under
# the 1 GiB bound. A suite that stays under 800 MB runs exactly as before.
set(FAMILY_TEST_TSAN_OPTIONS "memory_limit_mb=800"
  CACHE STRING "ThreadSanitizer options of the tests (TSAN_OPTIONS, before the environment's)")
function(family_test_suites target)
  cmake_parse_arguments(TS "" "LABEL;PREFIX" "" ${ARGN})
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  set(tests_file "${base}_tests.cmake")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"if(EXISTS \"$<TARGET_FILE:${target}>\")
  if(NOT EXISTS \"${tests_file}\" OR NOT \"${tests_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\"
     OR NOT \"${tests_file}\" IS_NEWER_THAN \"${base}_include.cmake\")
    set(EXE \"$<TARGET_FILE:${target}>\")
    set(CTEST_FILE \"${tests_file}\")
    set(PREFIX \"${TS_PREFIX}\")
    set(LABEL \"${TS_LABEL}\")
    set(TIMEOUT 120)
    set(ASAN_OPTIONS \"${FAMILY_TEST_ASAN_OPTIONS}\")
    set(TSAN_OPTIONS \"${FAMILY_TEST_TSAN_OPTIONS}\")
    set(METER \"${FAMILY_METER}\")
    set(TEST_LOG \"${FAMILY_TEST_LOG}\")
    include(\"${FAMILY_TEST_SUITES_SCRIPT}\")
  endif()
  include(\"${tests_file}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
