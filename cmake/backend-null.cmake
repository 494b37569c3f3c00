# The null backend (WIMBO_PLATFORM null): no system at all. No display, so the game
# refuses as without one; a clock, joysticks and a sound output that tests set and
# read; a window whose frames stay in memory and whose loop the tests run event
# by event (src/platform/null/null_control.h). Built on every build as
# wimbo-null-files and wimbo-null-window for wimbo-null-tests; the two platform
# libraries are these when it is the chosen backend.
include_guard(GLOBAL)
# What scripts/setup.sh installs for it (one line each, read by its parser) and its
# suite's place in CI: none, its tests need nothing of the machine; after the
# plain suite. Its suite, ./test.sh --null, is tests/platform/null/suite.sh.
set(WIMBO_BACKEND_BUILD_PACKAGES )
set(WIMBO_BACKEND_TEST_PACKAGES )
set(WIMBO_BACKEND_CI_PART "20 null backend")
set(WIMBO_NULL ${CMAKE_SOURCE_DIR}/src/platform/null)

add_library(wimbo-null-files STATIC
  ${WIMBO_NULL}/clock_null.cpp
  ${WIMBO_NULL}/output_files_null.cpp
  ${WIMBO_NULL}/picture_files_null.cpp
  ${WIMBO_NULL}/worker_thread_null.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/picture_worker_none.cpp
  ${WIMBO_NULL}/jpeg_null.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/jpeg_limits/jpeg_limits.cpp)
add_library(wimbo-null-window STATIC
  ${WIMBO_NULL}/platform_null.cpp
  ${WIMBO_NULL}/process_null.cpp
  ${WIMBO_NULL}/display_null.cpp
  ${WIMBO_NULL}/window_null.cpp
  ${WIMBO_NULL}/audio_null.cpp
  ${WIMBO_NULL}/joystick_null.cpp)
target_include_directories(wimbo-null-files PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(wimbo-null-window PUBLIC ${CMAKE_SOURCE_DIR}/src)
# The window's clock is the null clock.
target_link_libraries(wimbo-null-window PUBLIC wimbo-null-files)
# Its programs show no stage pictures: the tests leave out the lab's screens with one.
set_target_properties(wimbo-null-files PROPERTIES WIMBO_READS_NO_PICTURES ON)

if(WIMBO_PLATFORM STREQUAL "null")
  add_library(wimbo-platform-files ALIAS wimbo-null-files)
  add_library(wimbo-platform-window ALIAS wimbo-null-window)
endif()
