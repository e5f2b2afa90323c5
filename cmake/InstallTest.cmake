# Installs the built family into a fresh prefix, builds the README's examples (examples/) from a
# separate project with find_package, and runs each of them. Run by CTest (test install.examples):
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK=... -DCXX=... -DBUILD_TYPE=... -DVERSION=... -DCXX_FLAGS=...
#         -DLINK_FLAGS=... [-DPYTHON=... -DLIBS=... -DDOC_OPTIONS=...]
#         [-DMETER=... -DMETER_LOG=... -DMETER_BOUND=...] -P InstallTest.cmake
# With METER, the examples' compiles and links run under the compile meter of the build, like its own.
file(REMOVE_RECURSE "${WORK}")
set(launcher "")
if(METER)
  file(MAKE_DIRECTORY "${WORK}")
  file(WRITE "${WORK}/meter.sh" "#!/bin/sh\nexec \"${METER}\" \"${METER_LOG}\" ${METER_BOUND} \"$@\"\n")
  file(CHMOD "${WORK}/meter.sh" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)
  set(launcher "-DCMAKE_CXX_COMPILER_LAUNCHER=${WORK}/meter.sh" "-DCMAKE_CXX_LINKER_LAUNCHER=${WORK}/meter.sh")
endif()
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
endfunction()
run("install" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${WORK}/prefix")
foreach(stray Data System Control Platform Scrivana)
  if(EXISTS "${WORK}/prefix/include/${stray}")
    message(FATAL_ERROR "headers installed at the top of the include tree: include/${stray}")
  endif()
endforeach()
# The language standard: the pkg-config flags leave the user's in force, and every installed
# header met with one older than C++20 stops at one line that says so (Platform/Cxx20.hpp).
file(GLOB pc_dirs "${WORK}/prefix/lib*/pkgconfig")
find_program(PKG_CONFIG_EXE pkg-config)
set(std_dir "${WORK}/standard")
file(MAKE_DIRECTORY "${std_dir}")
if(PKG_CONFIG_EXE AND pc_dirs)
  set(ENV{PKG_CONFIG_PATH} "${pc_dirs}")
  execute_process(COMMAND ${PKG_CONFIG_EXE} --cflags hamtory RESULT_VARIABLE rc OUTPUT_VARIABLE pc_cflags
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pkg-config --cflags hamtory failed")
  endif()
  separate_arguments(pc_cflags UNIX_COMMAND "${pc_cflags}")
  # The program also reads the family's version at compile time (<Platform/Version.hpp>), and
  # pkg-config reports the same version.
  string(REPLACE "." ";" version_parts "${VERSION}")
  list(GET version_parts 0 version_major)
  list(GET version_parts 1 version_minor)
  list(GET version_parts 2 version_patch)
  file(WRITE "${std_dir}/cxx23.cpp" "#include <Data/HashMap/Strict.hpp>
#include <Platform/Version.hpp>
#include <string_view>
static_assert(__cplusplus > 202002L, \"the user's -std=c++23 is not in force\");
static_assert(FAMILY_VERSION_MAJOR == ${version_major} && FAMILY_VERSION_MINOR == ${version_minor} && FAMILY_VERSION_PATCH == ${version_patch});
static_assert(std::string_view(FAMILY_VERSION_STRING) == \"${VERSION}\");
int main() { return static_cast<int>(data::hashmap::strict::HashMap<int, int>().size()); }
")
  run("a C++23 program with pkg-config's flags" ${CXX} -std=c++23 ${pc_cflags} -fsyntax-only "${std_dir}/cxx23.cpp")
  message(STATUS "pkg-config keeps the user's standard: ok")
  foreach(lib platform hamtory)
    execute_process(COMMAND ${PKG_CONFIG_EXE} --modversion ${lib} RESULT_VARIABLE rc OUTPUT_VARIABLE pc_version
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT rc EQUAL 0 OR NOT pc_version STREQUAL VERSION)
      message(FATAL_ERROR "pkg-config --modversion ${lib} gives '${pc_version}', not ${VERSION}")
    endif()
  endforeach()
  message(STATUS "the installed version ${VERSION} (<Platform/Version.hpp>, pkg-config): ok")
else()
  message(STATUS "pkg-config not found: its flags are not checked")
endif()
file(GLOB_RECURSE installed_headers RELATIVE "${WORK}/prefix/include/family" "${WORK}/prefix/include/family/*.hpp")
# Compiles `source` with -std=c++17 and `mode` (-E or -fsyntax-only): it must fail with exactly
# one error, the line that says the family needs C++20.
function(expect_cxx17_stop what source mode)
  file(WRITE "${std_dir}/cxx17.cpp" "${source}")
  execute_process(COMMAND ${CXX} -std=c++17 ${mode} -o /dev/null "-I${WORK}/prefix/include/family" "${std_dir}/cxx17.cpp"
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  string(REGEX MATCHALL "error:" errors "${err}")
  list(LENGTH errors n)
  if(rc EQUAL 0 OR NOT n EQUAL 1 OR NOT err MATCHES "The family's headers need C\\+\\+20 or later")
    message(FATAL_ERROR "${what} with -std=c++17 does not stop at the line saying the family needs C++20:\n${err}")
  endif()
endfunction()
foreach(h IN LISTS installed_headers)
  expect_cxx17_stop("<${h}>" "#include <${h}>\n" -E)
endforeach()
expect_cxx17_stop("a whole program" "#include <Data/HashMap/Strict.hpp>\nint main() { return 0; }\n" -fsyntax-only)
list(LENGTH installed_headers n)
message(STATUS "the ${n} installed headers stop at one line under C++17: ok")

# CXX_FLAGS holds the build type's flags already: the examples' own build type adds none.
string(TOUPPER "${BUILD_TYPE}" build_type)
run("configure the examples" ${CMAKE_COMMAND} -S "${SOURCE_DIR}/examples" -B "${WORK}/build" -G Ninja
  "-DCMAKE_PREFIX_PATH=${WORK}/prefix" "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
  "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_CXX_FLAGS_${build_type}=" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}" ${launcher})
run("build the examples" ${CMAKE_COMMAND} --build "${WORK}/build")
file(GLOB sources "${SOURCE_DIR}/examples/*.cpp")
foreach(src IN LISTS sources)
  get_filename_component(name "${src}" NAME_WE)
  run("example ${name}" "${WORK}/build/${name}")
  message(STATUS "example ${name}: ok")
endforeach()

# The README's and the guides' C++ blocks, one program each (cmake/doc_examples.py), built the
# same way, run, and their output compared with the results they state. DOC_OPTIONS follow the
# examples' flags (the debug preset compiles them without sanitizer instrumentation: they still
# link against the instrumented libraries), and the blocks are compiled without debug
# information, which nothing reads (no sanitizer report comes from their code) and which was a
# tenth of their compile time.
if(NOT PYTHON)
  message(STATUS "python3 not found: the README's and the guides' examples are not checked")
  return()
endif()
file(GLOB guides "${SOURCE_DIR}/docs/guide-*.md")
set(docs "${WORK}/docs")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DOC_ROOT=${SOURCE_DIR}
  ${PYTHON} "${SOURCE_DIR}/cmake/doc_examples.py" extract "${docs}" "${LIBS}" "${SOURCE_DIR}/README.md" ${guides}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the examples of the documentation could not be extracted:\n${out}${err}")
endif()
# The programs that include every standard header of the precompiled set anyway start from it
# (cmake/doc_examples.py, PCH_HEADERS); the compiler's dependency list of each program decides.
set(doc_options "${CXX_FLAGS} ${DOC_OPTIONS} -g0")
separate_arguments(doc_flags UNIX_COMMAND "${doc_options}")
run("the documentation's examples' standard headers" ${PYTHON} "${SOURCE_DIR}/cmake/doc_examples.py" pch "${docs}"
  ${CXX} -std=c++20 ${doc_flags} "-I${WORK}/prefix/include/family")
run("configure the documentation's examples" ${CMAKE_COMMAND} -S "${docs}" -B "${docs}/build" -G Ninja
  "-DCMAKE_PREFIX_PATH=${WORK}/prefix" "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
  "-DCMAKE_CXX_FLAGS=${doc_options}" "-DCMAKE_CXX_FLAGS_${build_type}=" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}" ${launcher})
run("build the documentation's examples" ${CMAKE_COMMAND} --build "${docs}/build")
run("the documentation's examples" ${PYTHON} "${SOURCE_DIR}/cmake/doc_examples.py" check "${docs}")
message(STATUS "the documentation's examples: ok")
