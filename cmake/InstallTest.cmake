# Installs the built family into a fresh prefix, builds the README's examples (examples/) from a
# separate project with find_package, and runs each of them. Run by CTest (test install.examples):
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK=... -DCXX=... -DBUILD_TYPE=... -DCXX_FLAGS=...
#         -DLINK_FLAGS=... [-DPYTHON=... -DLIBS=... -DDOC_OPTIONS=...] -P InstallTest.cmake
file(REMOVE_RECURSE "${WORK}")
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
# CXX_FLAGS holds the build type's flags already: the examples' own build type adds none.
string(TOUPPER "${BUILD_TYPE}" build_type)
run("configure the examples" ${CMAKE_COMMAND} -S "${SOURCE_DIR}/examples" -B "${WORK}/build" -G Ninja
  "-DCMAKE_PREFIX_PATH=${WORK}/prefix" "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
  "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_CXX_FLAGS_${build_type}=" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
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
# link against the instrumented libraries).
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
run("configure the documentation's examples" ${CMAKE_COMMAND} -S "${docs}" -B "${docs}/build" -G Ninja
  "-DCMAKE_PREFIX_PATH=${WORK}/prefix" "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
  "-DCMAKE_CXX_FLAGS=${CXX_FLAGS} ${DOC_OPTIONS}" "-DCMAKE_CXX_FLAGS_${build_type}=" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
run("build the documentation's examples" ${CMAKE_COMMAND} --build "${docs}/build")
run("the documentation's examples" ${PYTHON} "${SOURCE_DIR}/cmake/doc_examples.py" check "${docs}")
message(STATUS "the documentation's examples: ok")
