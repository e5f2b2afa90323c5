# Run at test time (by ctest, through the directory's TEST_INCLUDE_FILES): lists the tests of a
# GoogleTest executable and adds one test per test suite, which runs that suite's tests in one
# process. Variables: EXE, CTEST_FILE, PREFIX, LABEL, TIMEOUT, ASAN_OPTIONS and TSAN_OPTIONS (put
# before the environment's own), METER and TEST_LOG (when set, each suite runs under the compile meter,
# which appends its CPU time and peak memory to TEST_LOG under the suite's name).
execute_process(COMMAND "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE out RESULT_VARIABLE rc TIMEOUT ${TIMEOUT})
if(NOT rc EQUAL 0)
  file(WRITE "${CTEST_FILE}" "add_test([==[${PREFIX}discovery_failed]==] \"${EXE}\" --gtest_list_tests)\n")
  return()
endif()
string(REPLACE "\n" ";" lines "${out}")
set(script "")
foreach(line IN LISTS lines)
  # A suite line starts in the first column and its name ends with a dot; test lines are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(command "\"${EXE}\"")
    if(METER)
      set(command "\"${METER}\" \"${TEST_LOG}\" 0 --as [==[${PREFIX}${suite}]==] \"${EXE}\"")
    endif()
    string(APPEND script "add_test([==[${PREFIX}${suite}]==] ${command} [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${PREFIX}${suite}]==] PROPERTIES LABELS [==[${LABEL}]==])\n")
    set(env "")
    if(ASAN_OPTIONS)
      list(APPEND env "ASAN_OPTIONS=string_prepend:${ASAN_OPTIONS}:")
    endif()
    if(TSAN_OPTIONS)
      list(APPEND env "TSAN_OPTIONS=string_prepend:${TSAN_OPTIONS}:")
    endif()
    if(env)
      string(APPEND script "set_tests_properties([==[${PREFIX}${suite}]==] PROPERTIES ENVIRONMENT_MODIFICATION "
        "[==[${env}]==])\n")
    endif()
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
