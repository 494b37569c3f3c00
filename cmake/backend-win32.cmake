# The Windows backend (WIMBO_PLATFORM win32, the default when the target system is
# Windows) over user32, gdi32, WIC, winmm and kernel32; cross-built from Linux with
# cmake/mingw-w64-x86_64.cmake. With it: the programs as Windows wants them
# (WimboDash.exe windowed, wimbo-lab.exe a console program), the backend's own
# tests (run under Wine by tests/platform/win32/wine_tests.sh), the zip and the installer.
# What scripts/setup.sh installs for it (one line each, read by its parser): the
# MinGW-w64 cross compiler and NSIS for the installer; for its tests Wine to run
# the programs, GoogleTest's sources to build for Windows, a virtual display and
# a window driver. Its suite is ./test.sh --windows (tests/platform/win32/suite.sh).
set(WIMBO_BACKEND_BUILD_PACKAGES g++-mingw-w64-x86-64-posix nsis)
set(WIMBO_BACKEND_TEST_PACKAGES wine wine64 googletest xvfb xdotool)
set(WIMBO_BACKEND_SUITE windows)
set(WIMBO_BACKEND_CI_PART "40 Windows under Wine")
set(WIMBO_WIN32 ${CMAKE_SOURCE_DIR}/src/platform/win32)

# What the headless lab needs: clock, picture files, picture decoding, a worker thread.
add_library(wimbo-platform-files STATIC
  ${WIMBO_WIN32}/clock_win32.cpp
  ${WIMBO_WIN32}/output_files_win32.cpp
  ${WIMBO_WIN32}/picture_files_win32.cpp
  ${WIMBO_WIN32}/worker_thread_win32.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/picture_worker_none.cpp
  ${WIMBO_WIN32}/jpeg_wic.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/jpeg_limits/jpeg_limits.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/markers/frame_limits.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/markers/header_probe.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/resample/area_average.cpp
  ${WIMBO_WIN32}/wide_text.cpp)
target_link_libraries(wimbo-platform-files PUBLIC windowscodecs ole32)

# The rest: process start-up and the entry point's streams, display, window, keys, sound, joystick.
add_library(wimbo-platform-window STATIC
  ${WIMBO_WIN32}/platform_win32.cpp
  ${WIMBO_WIN32}/process_win32.cpp
  ${WIMBO_WIN32}/display_win32.cpp
  ${WIMBO_WIN32}/window_win32.cpp
  ${WIMBO_WIN32}/keys_win32.cpp
  ${WIMBO_WIN32}/audio_win32.cpp
  ${WIMBO_WIN32}/joystick_win32.cpp
  ${WIMBO_WIN32}/joystick_winmm.cpp)
target_link_libraries(wimbo-platform-window PUBLIC user32 gdi32 winmm ole32)

# Unicode file names in the C runtime too, and no min/max macros from windows.h.
foreach(target wimbo-platform-files wimbo-platform-window)
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(${target} PRIVATE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
endforeach()

# The game's manifest, icon and version record.
enable_language(RC)
set(WIMBO_RC_DIR ${CMAKE_SOURCE_DIR}/packaging/windows)
configure_file(${WIMBO_RC_DIR}/wimbo-dash.rc.in ${CMAKE_BINARY_DIR}/wimbo-dash.rc @ONLY)
target_sources(wimbo-dash PRIVATE ${CMAKE_BINARY_DIR}/wimbo-dash.rc)
set_target_properties(wimbo-dash PROPERTIES WIN32_EXECUTABLE ON OUTPUT_NAME WimboDash)

if(TARGET wimbo-tests)
  # The backend's own tests.
  add_executable(wimbo-win32-tests
    tests/platform/win32/keys_win32_test.cpp tests/platform/win32/files_win32_test.cpp
    tests/platform/win32/jpeg_wic_test.cpp tests/platform/win32/services_win32_test.cpp tests/platform/win32/resources_win32_test.cpp
    tests/platform/win32/name_order_win32_test.cpp tests/platform/win32/joystick_winmm_test.cpp tests/support/jpeg_bombs.cpp)
  target_include_directories(wimbo-win32-tests PRIVATE tests)
  target_link_libraries(wimbo-win32-tests PRIVATE wimbo-game wimbo-platform-window wimbo-platform-files version
                        GTest::gtest GTest::gtest_main)
  target_compile_definitions(wimbo-win32-tests PRIVATE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)

  # A window driven by the backend alone, and a finder that sees it as Windows
  # programs do, for the window tests under Wine.
  add_executable(wimbo-window-probe WIN32 tests/platform/win32/window_probe.cpp)
  target_link_libraries(wimbo-window-probe PRIVATE wimbo-platform-window)
  add_executable(wimbo-window-finder tests/platform/win32/window_finder.cpp)
  target_compile_definitions(wimbo-window-finder PRIVATE UNICODE _UNICODE)
  # Reads and presses the installer's pages for its tests.
  add_executable(wimbo-dialog tests/platform/win32/dialog_driver.cpp)
  target_compile_definitions(wimbo-dialog PRIVATE UNICODE _UNICODE)
endif()

# Players get the game alone: the lab is a developers' tool, built beside it.
set(WIMBO_WINDOWS_PROGRAMS wimbo-dash)
include(packaging/windows/packaging.cmake)
