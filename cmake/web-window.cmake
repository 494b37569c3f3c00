# Stand-in for the browser's window side until it lands: wimbo-platform-window
# from the null backend's window files, so that the game, the tests and the lab
# link. The game then refuses to start (no display), as on the null backend.
set(WIMBO_NULL ${CMAKE_SOURCE_DIR}/src/platform/null)
# The null window moves the null clock, which the web files replace: a clock
# that does not move is all the stand-in needs.
set(WIMBO_WEB_WINDOW_STUB_CLOCK ${CMAKE_BINARY_DIR}/web_window_stub_clock.cpp)
file(WRITE ${WIMBO_WEB_WINDOW_STUB_CLOCK} "#include <cstdint>\nvoid null_advance_clock(uint32_t) {}\n")
add_library(wimbo-platform-window STATIC
  ${WIMBO_NULL}/platform_null.cpp
  ${WIMBO_NULL}/process_null.cpp
  ${WIMBO_NULL}/display_null.cpp
  ${WIMBO_NULL}/window_null.cpp
  ${WIMBO_NULL}/audio_null.cpp
  ${WIMBO_NULL}/joystick_null.cpp
  ${WIMBO_WEB_WINDOW_STUB_CLOCK})
target_include_directories(wimbo-platform-window PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(wimbo-platform-window PUBLIC wimbo-platform-files)
