# Helpers with which every deliverable declares itself.
#
#   family_deliverable(<name>
#     [LINKS <deliverable>...]       other deliverables it links (platform is implied)
#     [PUBLIC_OPTIONS <flag>...]     compile options its headers need in users' builds too
#     [POPCNT]                       its headers count bits: -mpopcnt in users' builds too, on
#                                    x86-64 and when FAMILY_POPCNT is on
#     [PUBLIC_LIBS <lib>...]         outside libraries its headers need
#     [PRIVATE_LIBS <lib>...]        outside libraries only its sources need
#     [TSAN_TESTS <test file>...]    test files that also form the ThreadSanitizer executable
#                                    (test/*Concurrent*.cpp are always among them)
#     [CLANG_TESTS <test file>...]   test files also built with clang by the fuzz preset, as the
#                                    executable <name>_clang_test (behaviour the two compilers
#                                    may differ on, such as the order of argument evaluation)
#     [SEPARATE_TESTS <test file>...] test files compiled each in a unit of its own, outside the
#                                    unity batches (files whose instantiations are large enough
#                                    that a batch of them would pass the compile memory bound)
#     [TEST_LIBS <lib>...])          extra libraries for the test executables
#
# Sources are src/**/*.cpp and src/**/*.c, headers src/**/*.hpp and src/**/*.h; src/ is the
# public include root. Tests are test/*.cpp, one GoogleTest executable <name>_test whose tests
# carry the label <name>. Benchmarks are declared with family_benchmark, fuzz targets are
# fuzz/*.cpp (one executable each, built with FAMILY_FUZZ).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Every compile runs under a small launcher (cmake/compile_meter.c, built at configure time) that
# appends its CPU time and peak resident memory to <build>/compile-costs.log and fails the compile,
# naming the unit, when its peak passes FAMILY_COMPILE_MEMORY_MIB (2 GiB): the bound holds in every
# build of the presets as the family grows. The presets turn it on (FAMILY_MEASURE_COMPILES); a
# plain build goes without. cmake/build_costs.py lists the largest compiles and test suites.
option(FAMILY_MEASURE_COMPILES "Measure every compile's CPU time and peak memory, and bound the memory" OFF)
set(FAMILY_COMPILE_MEMORY_MIB 2048 CACHE STRING "Peak resident memory a compile may take (MiB; 0: no bound)")
if(FAMILY_MEASURE_COMPILES)
  set(_family_meter ${CMAKE_BINARY_DIR}/compile_meter)
  if(NOT EXISTS ${_family_meter} OR ${CMAKE_CURRENT_LIST_DIR}/compile_meter.c IS_NEWER_THAN ${_family_meter})
    execute_process(COMMAND ${CMAKE_C_COMPILER} -O2 -o ${_family_meter} ${CMAKE_CURRENT_LIST_DIR}/compile_meter.c
      RESULT_VARIABLE _family_meter_rc ERROR_VARIABLE _family_meter_err)
    if(NOT _family_meter_rc EQUAL 0)
      message(FATAL_ERROR "cmake/compile_meter.c did not compile:\n${_family_meter_err}")
    endif()
  endif()
  set(FAMILY_COMPILE_LOG ${CMAKE_BINARY_DIR}/compile-costs.log)
  set(FAMILY_TEST_LOG ${CMAKE_BINARY_DIR}/test-costs.log)
  set(FAMILY_METER ${_family_meter})
  foreach(lang C CXX)
    set(CMAKE_${lang}_COMPILER_LAUNCHER ${_family_meter} ${FAMILY_COMPILE_LOG} ${FAMILY_COMPILE_MEMORY_MIB}
      ${CMAKE_${lang}_COMPILER_LAUNCHER})
    # Links are measured too, in the same log, and bounded alike.
    set(CMAKE_${lang}_LINKER_LAUNCHER ${_family_meter} ${FAMILY_COMPILE_LOG} ${FAMILY_COMPILE_MEMORY_MIB}
      ${CMAKE_${lang}_LINKER_LAUNCHER})
  endforeach()
endif()

# Compiles at once, under Ninja: one per 2.5 GiB of the machine's memory (the bound above, and room
# for the links and tests beside them), so that a machine of 8 GiB runs 3 and one of 24 GiB 9.
# FAMILY_COMPILE_JOBS overrides it.
if(CMAKE_GENERATOR MATCHES "Ninja")
  cmake_host_system_information(RESULT _family_memory_mib QUERY TOTAL_PHYSICAL_MEMORY)
  math(EXPR _family_compile_jobs "${_family_memory_mib} / 2560")
  if(_family_compile_jobs LESS 1)
    set(_family_compile_jobs 1)
  endif()
  set(FAMILY_COMPILE_JOBS ${_family_compile_jobs} CACHE STRING "Compiles that Ninja runs at once")
  set_property(GLOBAL APPEND PROPERTY JOB_POOLS family_compile=${FAMILY_COMPILE_JOBS})
  set(CMAKE_JOB_POOL_COMPILE family_compile)
endif()

set(FAMILY_WARNINGS -Wall -Wextra -Wpedantic)
# Warnings as errors, in the libraries, tests and benchmarks alike. CI turns it on (.ci/run sets
# FAMILY_WERROR in the environment, which every preset passes on), so a warning in a build CI
# runs fails it; it is off by default, so that a compiler other than the g++ 12 and clang 19
# CI checks never stops a user's build over a new warning.
option(FAMILY_WERROR "Treat compiler warnings as errors" OFF)
if(FAMILY_WERROR)
  list(APPEND FAMILY_WARNINGS -Werror)
endif()
# Test files and benchmarks feed the libraries' templates constants (an offset of INT64_MAX that
# a range check rejects, an empty optional moved from), and g++ 12's optimiser-driven analyses
# then report paths the checks exclude: 51 such reports in a plain build at -O3 and 16 in part of
# one at -O2, all inside std::string, std::optional, std::variant and std::shared_ptr code inlined
# into test functions, none in a library's own compile. Tests and benchmarks go without these
# analyses; the libraries keep every warning.
set(FAMILY_TEST_WARNINGS ${FAMILY_WARNINGS} $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized -Wno-array-bounds
  -Wno-stringop-overflow -Wno-free-nonheap-object -Wno-aggressive-loop-optimizations>)

# Headers install under include/family/, the installed targets' include root, so that the
# module folders (Data/, System/, Control/, ...) never land at the top of a system include tree.
set(FAMILY_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/family)

# Bit counting in the hash tries: -mpopcnt on x86-64 (the code is correct without it). The
# choice is recorded in the installed package, so that users' builds match the library's.
option(FAMILY_POPCNT "Compile with the x86-64 population-count instruction (-mpopcnt)" ON)
set(FAMILY_POPCNT_FLAG "")
if(FAMILY_POPCNT AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(FAMILY_POPCNT_FLAG -mpopcnt)
endif()
set_property(GLOBAL PROPERTY FAMILY_FUZZ_TARGETS "")
set_property(GLOBAL PROPERTY FAMILY_TSAN_TARGETS "")
set_property(GLOBAL PROPERTY FAMILY_CLANG_TARGETS "")

# Extra compile options of the test files and benchmarks, after the build type's own. The debug
# preset gives -O0: most of a test file's compile time is code generation for its template
# instantiations, and -O0 cuts it by about a third, while the libraries under test keep -O1.
# Test files whose tests spend their time in the library's templates (walks of a million
# elements) are listed as OPTIMISED_TESTS and compiled without these options: at -O0 they would
# run two to three times longer than their compile saves.
set(FAMILY_TEST_OPTIONS "" CACHE STRING "Extra compile options of test files and benchmarks")
# Extra compile options of the benchmarks alone, after FAMILY_TEST_OPTIONS. The debug preset
# builds the benchmarks only to check that they compile and link, never runs them, and so
# compiles them without sanitizer instrumentation (-fno-sanitize=all: they still link against
# the instrumented libraries and the sanitizer runtimes).
set(FAMILY_BENCH_OPTIONS "" CACHE STRING "Extra compile options of the benchmarks")
option(FAMILY_TEST_PCH "Precompile the test framework and standard headers of each test executable" ON)
# Headers every test executable precompiles: the test framework and the standard headers the
# family's headers use. Only headers whose inclusion changes no test's meaning belong here (no
# family header: an instance made visible by the precompiled header would change what a test
# checks about visibility).
set(FAMILY_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <atomic> <cstdint> <functional> <memory>
  <optional> <ranges> <string> <string_view> <tuple> <utility> <variant> <vector>)

# One small target per kind (test or tsan, the set of compile options the tested library passes
# on, and whether the user is an executable or an object library, so that the code model
# matches) compiles the precompiled header; every test target of that kind reuses it. The owner
# is a program that does nothing, so building one library's tests never waits for another
# library's test executable.
function(family_test_pch target kind options)
  if(NOT FAMILY_TEST_PCH)
    return()
  endif()
  set(owner family_pch_${kind})
  if(NOT TARGET ${owner})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "OBJECT_LIBRARY")
      add_library(${owner} OBJECT ${PROJECT_SOURCE_DIR}/cmake/PchOwner.cpp)
    else()
      add_executable(${owner} ${PROJECT_SOURCE_DIR}/cmake/PchOwner.cpp)
    endif()
    target_compile_options(${owner} PRIVATE ${FAMILY_WARNINGS} ${options})
    target_compile_features(${owner} PRIVATE cxx_std_20)
    target_link_libraries(${owner} PRIVATE GTest::gtest Threads::Threads)
    target_precompile_headers(${owner} PRIVATE ${FAMILY_TEST_PCH_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

option(FAMILY_LIB_PCH "Precompile the standard headers for the libraries' own sources" ON)
# The standard headers of the test set above: each library source parses them anyway.
set(FAMILY_LIB_PCH_HEADERS ${FAMILY_TEST_PCH_HEADERS})
list(REMOVE_ITEM FAMILY_LIB_PCH_HEADERS <gtest/gtest.h>)

# The standard headers of FAMILY_LIB_PCH_HEADERS precompiled for <target> by <owner>, a small
# target of <type> (OBJECT or EXECUTABLE, so that the code model matches the users') compiled
# with <options>, created by its first user and reused by the others.
function(family_std_pch target owner type options)
  if(NOT TARGET ${owner})
    if(type STREQUAL "OBJECT")
      add_library(${owner} OBJECT ${PROJECT_SOURCE_DIR}/cmake/PchOwner.cpp)
    else()
      add_executable(${owner} ${PROJECT_SOURCE_DIR}/cmake/PchOwner.cpp)
    endif()
    target_compile_options(${owner} PRIVATE ${options})
    target_compile_features(${owner} PRIVATE cxx_std_20)
    target_precompile_headers(${owner} PRIVATE ${FAMILY_LIB_PCH_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# The libraries' sources precompile the standard headers once per set of compile options, in
# one small object library per set, which every library with those options reuses (a library's
# own definition of <name>_EXPORTS appears in no standard header). C sources go without.
function(family_lib_pch target sources options)
  if(NOT FAMILY_LIB_PCH)
    return()
  endif()
  string(MD5 key "${options}")
  family_std_pch(${target} family_pch_lib_${key} OBJECT "${FAMILY_WARNINGS};${options}")
  set(c_sources ${sources})
  list(FILTER c_sources INCLUDE REGEX "\\.c$")
  if(c_sources)
    set_source_files_properties(${c_sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# The fuzz targets precompile the same standard headers, one header per set of the tested
# libraries' options, compiled by a program that does nothing (a fuzz target is a program: the
# code model matches); each of the targets parsed them again.
function(family_fuzz_pch target options)
  if(NOT FAMILY_LIB_PCH)
    return()
  endif()
  string(MD5 key "${options}")
  family_std_pch(${target} family_pch_fuzz_${key} EXECUTABLE "${options};-fsanitize=fuzzer")
endfunction()

# Test files are compiled a few at a time in one unit (a unity build): the headers are parsed
# and the shared templates instantiated once per batch instead of once per file. A library's
# test files therefore never define the same file-local name twice; helpers they share live in
# a header in test/. 0 compiles each test file on its own.
set(FAMILY_UNITY_TESTS 4 CACHE STRING "Test files compiled together in one unit (0: each on its own)")
function(family_unity_tests target)
  if(FAMILY_UNITY_TESTS GREATER 1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${FAMILY_UNITY_TESTS})
    # A test fixture in an anonymous namespace is file-local whichever unit holds it; GCC warns
    # about it only when the file is included.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

if(FAMILY_TESTS OR FAMILY_TSAN OR FAMILY_FUZZ)
  find_package(GTest REQUIRED)
  include(${CMAKE_CURRENT_LIST_DIR}/TestSuites.cmake)
  enable_testing()
endif()
if(FAMILY_BENCHMARKS AND NOT FAMILY_FUZZ AND NOT FAMILY_TSAN)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    message(STATUS "Google Benchmark not found: benchmarks skipped")
    set(FAMILY_BENCHMARKS OFF)
  endif()
endif()
if(FAMILY_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
    message(STATUS "Fuzz targets need clang 19 or later: fuzz targets skipped")
    set(FAMILY_FUZZ_OK OFF)
  else()
    set(FAMILY_FUZZ_OK ON)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -gline-tables-only)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()

function(family_deliverable name)
  cmake_parse_arguments(FD "POPCNT" "SOURCE_DIR" "LINKS;PUBLIC_OPTIONS;PUBLIC_LIBS;PRIVATE_LIBS;TSAN_TESTS;CLANG_TESTS;SEPARATE_TESTS;TEST_LIBS;OPTIMISED_TESTS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  # The module tree: src/, or the directory SOURCE_DIR names.
  set(srcdir ${dir}/src)
  if(FD_SOURCE_DIR)
    set(srcdir ${dir}/${FD_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${srcdir}/*.cpp ${srcdir}/*.c)
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${srcdir}/*.hpp ${srcdir}/*.h)
  add_library(${name} SHARED ${srcs} ${hdrs})
  add_library(family::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${srcdir}> $<INSTALL_INTERFACE:${FAMILY_INSTALL_INCLUDEDIR}>)
  target_compile_features(${name} PUBLIC cxx_std_20)
  set(public_options ${FD_PUBLIC_OPTIONS})
  if(FD_POPCNT AND FAMILY_POPCNT_FLAG)
    list(APPEND public_options ${FAMILY_POPCNT_FLAG})
  endif()
  target_compile_options(${name} PRIVATE ${FAMILY_WARNINGS} PUBLIC ${public_options})
  set(links ${FD_LINKS})
  if(NOT name STREQUAL "platform")
    list(PREPEND links platform)
  endif()
  target_link_libraries(${name} PUBLIC ${links} ${FD_PUBLIC_LIBS} PRIVATE ${FD_PRIVATE_LIBS})
  # The compile options users of this library get (its own and those of what it links): test
  # executables with the same options share one precompiled header.
  set(all_options ${public_options})
  foreach(l IN LISTS links)
    get_property(o TARGET ${l} PROPERTY FAMILY_ALL_OPTIONS)
    list(APPEND all_options ${o})
  endforeach()
  list(REMOVE_DUPLICATES all_options)
  list(SORT all_options)
  set_property(TARGET ${name} PROPERTY FAMILY_ALL_OPTIONS "${all_options}")
  string(MD5 pch_key "${all_options}")
  family_lib_pch(${name} "${srcs}" "${all_options}")
  # Installed libraries find their family dependencies beside them.
  set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
    INSTALL_RPATH "$ORIGIN")
  set_property(GLOBAL APPEND PROPERTY FAMILY_DELIVERABLES ${name})
  set_property(TARGET ${name} PROPERTY FAMILY_LINKS ${links})

  # Install: headers, the library and a package config per deliverable.
  install(TARGETS ${name} EXPORT ${name}Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${srcdir}/ DESTINATION ${FAMILY_INSTALL_INCLUDEDIR}
    FILES_MATCHING PATTERN "*.hpp" PATTERN "*.h")
  install(EXPORT ${name}Targets NAMESPACE family:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
  set(FAMILY_NAME ${name})
  set(FAMILY_DEPENDENCIES "")
  foreach(l IN LISTS links)
    string(APPEND FAMILY_DEPENDENCIES "find_dependency(${l})\n")
  endforeach()
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/DeliverableConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/${name}Config.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/${name}ConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}Config.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/${name}ConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
  # pkg-config, for users without CMake. No -std: the user's standard stays in force, and a
  # header met with one older than C++20 stops with one line that says so (Platform/Cxx20.hpp).
  set(pc_requires "")
  foreach(l IN LISTS links)
    string(APPEND pc_requires " ${l}")
  endforeach()
  list(JOIN public_options " " pc_cflags)
  set(pc_libs "")
  foreach(l IN LISTS FD_PUBLIC_LIBS)
    if(l STREQUAL "ICU::uc")
      string(APPEND pc_libs " -licuuc")
    elseif(l MATCHES "^gmp")
      string(APPEND pc_libs " -l${l}")
    endif()
  endforeach()
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc.in
"prefix=@CMAKE_INSTALL_PREFIX@
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}
includedir=\${prefix}/${FAMILY_INSTALL_INCLUDEDIR}

Name: ${name}
Description: the ${name} library of the family
Version: ${PROJECT_VERSION}
Requires:${pc_requires}
Cflags: -I\${includedir} ${pc_cflags}
Libs: -L\${libdir} -Wl,-rpath,\${libdir} -l${name}${pc_libs}
")
  install(CODE "configure_file(\"${CMAKE_CURRENT_BINARY_DIR}/${name}.pc.in\" \"${CMAKE_CURRENT_BINARY_DIR}/${name}.pc\" @ONLY)
    file(INSTALL \"${CMAKE_CURRENT_BINARY_DIR}/${name}.pc\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\")")

  # Tests.
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/test/*.cpp)
  if(tests AND FAMILY_TESTS AND NOT FAMILY_FUZZ AND NOT FAMILY_TSAN)
    # The optimised test files are objects of their own in every build, so that the other test
    # files fall into the same unity batches whatever the options (the plain build's batches are
    # the debug preset's, which CI builds).
    set(opt_tests ${FD_OPTIMISED_TESTS})
    list(TRANSFORM opt_tests PREPEND ${dir}/)
    list(REMOVE_ITEM tests ${opt_tests})
    add_executable(${name}_test ${tests})
    target_compile_options(${name}_test PRIVATE ${FAMILY_TEST_WARNINGS} ${FAMILY_TEST_OPTIONS})
    target_include_directories(${name}_test PRIVATE ${dir}/test ${PROJECT_SOURCE_DIR}/testsupport)
    target_link_libraries(${name}_test PRIVATE ${name} ${FD_TEST_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
      # A test executable is started once per suite. Position-dependent, it needs no run-time
      # relocation: with the sanitizers' static data that was over a million relocations, a
      # third of the start-up time of every suite (docs/build.md).
      target_link_options(${name}_test PRIVATE -no-pie)
    endif()
    set(test_pch_options ${all_options} ${FAMILY_TEST_OPTIONS})
    string(MD5 test_pch_key "${test_pch_options}")
    family_test_pch(${name}_test test_${test_pch_key} "${test_pch_options}")
    family_unity_tests(${name}_test)
    if(FD_SEPARATE_TESTS)
      set(separate ${FD_SEPARATE_TESTS})
      list(TRANSFORM separate PREPEND ${dir}/)
      set_source_files_properties(${separate} TARGET_DIRECTORY ${name}_test PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
    if(opt_tests)
      # The optimised test files: objects of their own, linked into the same executable.
      add_library(${name}_test_optimised OBJECT ${opt_tests})
      target_compile_options(${name}_test_optimised PRIVATE ${FAMILY_TEST_WARNINGS})
      target_include_directories(${name}_test_optimised PRIVATE ${dir}/test ${PROJECT_SOURCE_DIR}/testsupport)
      target_link_libraries(${name}_test_optimised PRIVATE ${name} ${FD_TEST_LIBS} GTest::gtest Threads::Threads)
      family_test_pch(${name}_test_optimised test_objects_${pch_key} "${all_options}")
      target_link_libraries(${name}_test PRIVATE ${name}_test_optimised)
    endif()
    family_test_suites(${name}_test LABEL ${name})
    # Every test file of the library in one unit, checked and not compiled (`<name>_test_units`,
    # built only on request; `family_test_units` checks every library): a clash between two
    # files' file-local names shows here whichever batches of four the files fall into.
    # The unit is a generated file that includes every test file, so that the files kept out of
    # the unity batches (SEPARATE_TESTS) are in it too. It is a check of names, not a build CI
    # runs, and may take more memory than the bound on compiles (4.9 GB for profunctors' 22
    # files): it runs under the meter without the bound.
    set(units_source ${CMAKE_CURRENT_BINARY_DIR}/${name}_test_units.cpp)
    set(units_text "")
    foreach(t IN LISTS tests opt_tests)
      string(APPEND units_text "#include \"${t}\"\n")
    endforeach()
    file(CONFIGURE OUTPUT ${units_source} CONTENT "${units_text}")
    add_library(${name}_test_units OBJECT EXCLUDE_FROM_ALL ${units_source})
    if(FAMILY_MEASURE_COMPILES)
      set_target_properties(${name}_test_units PROPERTIES
        CXX_COMPILER_LAUNCHER "${FAMILY_METER};${FAMILY_COMPILE_LOG};0")
    endif()
    target_compile_options(${name}_test_units PRIVATE ${FAMILY_TEST_WARNINGS} -fsyntax-only
      $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    target_include_directories(${name}_test_units PRIVATE ${dir}/test ${PROJECT_SOURCE_DIR}/testsupport)
    target_link_libraries(${name}_test_units PRIVATE ${name} ${FD_TEST_LIBS} GTest::gtest Threads::Threads)
    # Definitions a library's CMakeLists.txt gives its test executable after this function.
    target_compile_definitions(${name}_test_units PRIVATE $<TARGET_PROPERTY:${name}_test,COMPILE_DEFINITIONS>)
    set_property(GLOBAL APPEND PROPERTY FAMILY_TEST_UNITS ${name}_test_units)
  endif()
  # ThreadSanitizer tests: test/*Concurrent*.cpp, plus any listed in TSAN_TESTS.
  file(GLOB tsan_tests CONFIGURE_DEPENDS ${dir}/test/*Concurrent*.cpp)
  list(TRANSFORM FD_TSAN_TESTS PREPEND ${dir}/)
  list(APPEND tsan_tests ${FD_TSAN_TESTS})
  list(REMOVE_DUPLICATES tsan_tests)
  if(tsan_tests AND FAMILY_TSAN)
    add_executable(${name}_tsan_test ${tsan_tests})
    target_include_directories(${name}_tsan_test PRIVATE ${dir}/test ${PROJECT_SOURCE_DIR}/testsupport)
    target_link_libraries(${name}_tsan_test PRIVATE ${name} ${FD_TEST_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
    family_test_pch(${name}_tsan_test tsan_${pch_key} "${all_options}")
    family_unity_tests(${name}_tsan_test)
    family_test_suites(${name}_tsan_test LABEL ${name} PREFIX "tsan.")
    set_property(GLOBAL APPEND PROPERTY FAMILY_TSAN_TARGETS ${name}_tsan_test)
  endif()

  # Tests built with clang too: in the fuzz preset, which compiles the libraries with clang-19 and
  # the sanitizers already.
  if(FD_CLANG_TESTS AND FAMILY_FUZZ AND FAMILY_FUZZ_OK)
    list(TRANSFORM FD_CLANG_TESTS PREPEND ${dir}/)
    add_executable(${name}_clang_test ${FD_CLANG_TESTS})
    target_include_directories(${name}_clang_test PRIVATE ${dir}/test ${PROJECT_SOURCE_DIR}/testsupport)
    target_compile_options(${name}_clang_test PRIVATE ${FAMILY_TEST_WARNINGS})
    target_link_libraries(${name}_clang_test PRIVATE ${name} ${FD_TEST_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
    family_test_suites(${name}_clang_test LABEL ${name} PREFIX "clang.${name}.")
    set_property(GLOBAL APPEND PROPERTY FAMILY_CLANG_TARGETS ${name}_clang_test)
  endif()

  # Fuzz targets.
  file(GLOB fuzzers CONFIGURE_DEPENDS ${dir}/fuzz/*.cpp)
  if(fuzzers AND FAMILY_FUZZ AND FAMILY_FUZZ_OK)
    foreach(f IN LISTS fuzzers)
      get_filename_component(stem ${f} NAME_WE)
      add_executable(${name}_fuzz_${stem} ${f})
      target_compile_options(${name}_fuzz_${stem} PRIVATE -fsanitize=fuzzer)
      target_link_options(${name}_fuzz_${stem} PRIVATE -fsanitize=fuzzer)
      target_link_libraries(${name}_fuzz_${stem} PRIVATE ${name})
      family_fuzz_pch(${name}_fuzz_${stem} "${all_options}")
      set_property(GLOBAL APPEND PROPERTY FAMILY_FUZZ_TARGETS ${name}_fuzz_${stem})
    endforeach()
  endif()
endfunction()

# family_benchmark(<deliverable> <name> SOURCES <file>... [PEERS <peer>...])
# Peers: nlohmann_json, absl, boost_serialization, fmt, date, immer. A benchmark whose peer is
# missing is skipped with one message. immer has no Debian package: its headers are looked for in
# shared/peers/immer beside the project's folder (or beside the folder of its worktrees).
function(family_benchmark deliverable bname)
  cmake_parse_arguments(FB "" "" "SOURCES;PEERS;LIBS" ${ARGN})
  if(NOT FAMILY_BENCHMARKS OR FAMILY_FUZZ OR FAMILY_TSAN)
    return()
  endif()
  set(libs ${FB_LIBS})
  foreach(p IN LISTS FB_PEERS)
    if(p STREQUAL "nlohmann_json")
      find_package(nlohmann_json 3 QUIET)
      if(NOT nlohmann_json_FOUND)
        message(STATUS "Benchmark ${bname} skipped: nlohmann-json3-dev not found")
        return()
      endif()
      list(APPEND libs nlohmann_json::nlohmann_json)
    elseif(p STREQUAL "absl")
      find_package(absl QUIET)
      if(NOT absl_FOUND)
        message(STATUS "Benchmark ${bname} skipped: libabsl-dev not found")
        return()
      endif()
      list(APPEND libs absl::flat_hash_map absl::hash)
    elseif(p STREQUAL "boost_serialization")
      find_package(Boost 1.81.0 EXACT QUIET CONFIG COMPONENTS serialization)
      if(NOT Boost_FOUND)
        message(STATUS "Benchmark ${bname} skipped: libboost-serialization1.81-dev not found")
        return()
      endif()
      list(APPEND libs Boost::serialization)
    elseif(p STREQUAL "boost_uuid")
      find_package(Boost 1.81.0 EXACT QUIET CONFIG)
      if(NOT Boost_FOUND)
        message(STATUS "Benchmark ${bname} skipped: libboost1.81-dev not found")
        return()
      endif()
      list(APPEND libs Boost::headers)
    elseif(p STREQUAL "fmt")
      find_package(fmt QUIET)
      if(NOT fmt_FOUND)
        message(STATUS "Benchmark ${bname} skipped: libfmt-dev not found")
        return()
      endif()
      list(APPEND libs fmt::fmt)
    elseif(p STREQUAL "date")
      find_path(FAMILY_DATE_INCLUDE date/date.h)
      if(NOT FAMILY_DATE_INCLUDE)
        message(STATUS "Benchmark ${bname} skipped: libhowardhinnant-date-dev not found")
        return()
      endif()
    elseif(p STREQUAL "immer")
      find_path(FAMILY_IMMER_INCLUDE immer/map.hpp NO_DEFAULT_PATH
        PATHS ${PROJECT_SOURCE_DIR}/../shared/peers/immer ${PROJECT_SOURCE_DIR}/../../shared/peers/immer)
      if(NOT FAMILY_IMMER_INCLUDE)
        message(STATUS "Benchmark ${bname} skipped: immer's headers not found in shared/peers/immer")
        return()
      endif()
      set(immer_include ${FAMILY_IMMER_INCLUDE})
    else()
      message(FATAL_ERROR "unknown benchmark peer ${p}")
    endif()
  endforeach()
  set(srcs "")
  foreach(src IN LISTS FB_SOURCES)
    if(NOT IS_ABSOLUTE "${src}")
      set(src "${CMAKE_CURRENT_SOURCE_DIR}/${src}")
    endif()
    list(APPEND srcs "${src}")
  endforeach()
  add_executable(${bname} ${srcs})
  target_compile_options(${bname} PRIVATE ${FAMILY_TEST_WARNINGS} ${FAMILY_TEST_OPTIONS} ${FAMILY_BENCH_OPTIONS})
  target_link_libraries(${bname} PRIVATE ${deliverable} ${libs} benchmark::benchmark benchmark::benchmark_main)
  if(immer_include)
    target_include_directories(${bname} SYSTEM PRIVATE ${immer_include})
  endif()
endfunction()

function(family_finish)
  # The package of the whole family, with one component per library.
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/FamilyConfig.cmake.in
    ${CMAKE_BINARY_DIR}/familyConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/family)
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/familyConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_BINARY_DIR}/familyConfig.cmake ${CMAKE_BINARY_DIR}/familyConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/family)
  get_property(fuzz GLOBAL PROPERTY FAMILY_FUZZ_TARGETS)
  get_property(clang_tests GLOBAL PROPERTY FAMILY_CLANG_TARGETS)
  add_custom_target(family_fuzz)
  if(fuzz OR clang_tests)
    add_dependencies(family_fuzz ${fuzz} ${clang_tests})
  endif()
  # A list of the fuzz executables for .ci/run.
  set(lines "")
  foreach(t IN LISTS fuzz)
    string(APPEND lines "$<TARGET_FILE:${t}>\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${lines}")
  get_property(units GLOBAL PROPERTY FAMILY_TEST_UNITS)
  add_custom_target(family_test_units)
  if(units)
    add_dependencies(family_test_units ${units})
  endif()
  get_property(tsan GLOBAL PROPERTY FAMILY_TSAN_TARGETS)
  add_custom_target(family_tsan_tests)
  if(tsan)
    add_dependencies(family_tsan_tests ${tsan})
  endif()
endfunction()

find_package(Threads REQUIRED)
