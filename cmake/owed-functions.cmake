# The functions a backend owes, as src/platform/README.md lists them, proved at
# each build: the list is held against the platform headers
# (cmake/owed-functions-check.cmake, which fails the build naming what disagrees)
# and becomes a program that takes the address of every owed function, linked
# against the null backend's two libraries alone (wimbo-owed-null) and against
# the chosen backend's (wimbo-owed-<name>): a backend that lacks one does not link.
include_guard(GLOBAL)
set(WIMBO_OWED_CHECK ${CMAKE_SOURCE_DIR}/cmake/owed-functions-check.cmake)
set(WIMBO_OWED_README ${CMAKE_SOURCE_DIR}/src/platform/README.md)
set(WIMBO_OWED_SOURCE ${CMAKE_BINARY_DIR}/owed-functions/owed_functions.cpp)
# A new header is seen at the next build, not only at the next configure.
file(GLOB WIMBO_OWED_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*.h)

add_custom_command(OUTPUT ${WIMBO_OWED_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DREADME=${WIMBO_OWED_README} -DHEADERS=${CMAKE_SOURCE_DIR}/src/platform
          -DOUTPUT=${WIMBO_OWED_SOURCE} -P ${WIMBO_OWED_CHECK}
  DEPENDS ${WIMBO_OWED_CHECK} ${WIMBO_OWED_README} ${WIMBO_OWED_HEADERS}
  COMMENT "Holding the functions a backend owes against the platform headers")
# Compiled once for both links (one target owns the generated file).
add_library(wimbo-owed-functions OBJECT ${WIMBO_OWED_SOURCE})
target_include_directories(wimbo-owed-functions PRIVATE ${CMAKE_SOURCE_DIR}/src)

add_executable(wimbo-owed-null $<TARGET_OBJECTS:wimbo-owed-functions>)
target_link_libraries(wimbo-owed-null PRIVATE wimbo-null-window wimbo-null-files)
set(WIMBO_OWED_PROGRAMS wimbo-owed-null)
if(NOT WIMBO_PLATFORM STREQUAL "null")
  add_executable(wimbo-owed-${WIMBO_PLATFORM} $<TARGET_OBJECTS:wimbo-owed-functions>)
  target_link_libraries(wimbo-owed-${WIMBO_PLATFORM} PRIVATE wimbo-platform-window wimbo-platform-files)
  list(APPEND WIMBO_OWED_PROGRAMS wimbo-owed-${WIMBO_PLATFORM})
endif()
if(EMSCRIPTEN)
  # The linker's own report names a missing function as the source spells it;
  # Emscripten's names it mangled.
  foreach(program IN LISTS WIMBO_OWED_PROGRAMS)
    target_link_options(${program} PRIVATE -sLLD_REPORT_UNDEFINED)
  endforeach()
endif()

if(BUILD_TESTING)
  # The same check as a test, and the check's own cases; where the compiler
  # makes programs for this machine, the cases link their programs too.
  add_test(NAME OwedFunctions.ListAgreesWithTheHeaders
           COMMAND ${CMAKE_COMMAND} -DREADME=${WIMBO_OWED_README} -DHEADERS=${CMAKE_SOURCE_DIR}/src/platform
                   -P ${WIMBO_OWED_CHECK})
  set(owed_compiler "")
  if(NOT CMAKE_CROSSCOMPILING)
    set(owed_compiler -DCXX=${CMAKE_CXX_COMPILER})
  endif()
  add_test(NAME OwedFunctions.CheckNamesEachDisagreement
           COMMAND ${CMAKE_COMMAND} -DCHECK=${WIMBO_OWED_CHECK} -DSCRATCH=${CMAKE_BINARY_DIR}/owed-functions/cases
                   ${owed_compiler} -P ${CMAKE_SOURCE_DIR}/tests/platform/owed_functions_test.cmake)
  set_tests_properties(OwedFunctions.ListAgreesWithTheHeaders OwedFunctions.CheckNamesEachDisagreement
                       PROPERTIES TIMEOUT 300)
endif()
