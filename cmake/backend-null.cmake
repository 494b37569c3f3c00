# The null backend (WIMBO_PLATFORM null): no system at all. No display, so the game
# refuses as without one; a clock, joysticks and a sound output that tests set and
# read; a window whose frames stay in memory and whose loop the tests run event
# by event (src/platform/null/null_control.h). Built on every build as
# wimbo-null-files and wimbo-null-window for wimbo-null-tests; the two platform
# libraries are these when it is the chosen backend.
include_guard(GLOBAL)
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

if(WIMBO_PLATFORM STREQUAL "null")
  add_library(wimbo-platform-files ALIAS wimbo-null-files)
  add_library(wimbo-platform-window ALIAS wimbo-null-window)
endif()
