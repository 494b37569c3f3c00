# The Windows build (WIMBO_PLATFORM win32, cross-built with MinGW-w64): the
# platform backend over user32, gdi32, WIC, winmm and kernel32, its tests and the
# programs that run under Wine. Included by the top CMakeLists.txt instead of the
# SDL2 build.

# The backend is written against the ground-floor headers in this stand-in folder
# until they land in src/platform (see its README).
set(WIMBO_WIN32_INCLUDES ${CMAKE_SOURCE_DIR}/src/platform/win32/staging ${CMAKE_SOURCE_DIR}/src)
set(WIMBO_WIN32 ${CMAKE_SOURCE_DIR}/src/platform/win32)

# What the headless lab needs: clock, picture files, picture decoding.
add_library(wimbo-platform-files STATIC
  ${WIMBO_WIN32}/clock_win32.cpp
  ${WIMBO_WIN32}/picture_files_win32.cpp
  ${WIMBO_WIN32}/jpeg_wic.cpp
  ${WIMBO_WIN32}/area_average.cpp
  ${WIMBO_WIN32}/wide_text.cpp)
target_include_directories(wimbo-platform-files PUBLIC ${WIMBO_WIN32_INCLUDES})
target_link_libraries(wimbo-platform-files PUBLIC windowscodecs ole32)

# The rest: process start-up, display, window, keys, sound, joystick, console.
add_library(wimbo-platform-window STATIC
  ${WIMBO_WIN32}/platform_win32.cpp
  ${WIMBO_WIN32}/display_win32.cpp
  ${WIMBO_WIN32}/window_win32.cpp
  ${WIMBO_WIN32}/keys_win32.cpp
  ${WIMBO_WIN32}/audio_win32.cpp
  ${WIMBO_WIN32}/joystick_win32.cpp
  ${WIMBO_WIN32}/console_win32.cpp)
target_include_directories(wimbo-platform-window PUBLIC ${WIMBO_WIN32_INCLUDES})
target_link_libraries(wimbo-platform-window PUBLIC wimbo-platform-files user32 gdi32 winmm ole32)

# Unicode file names in the C runtime too, and no min/max macros from windows.h.
foreach(target wimbo-platform-files wimbo-platform-window)
  target_compile_definitions(${target} PRIVATE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
endforeach()

# The game's manifest, icon and version record, compiled into WimboDash.exe.
enable_language(RC)
set(WIMBO_RC_DIR ${CMAKE_SOURCE_DIR}/packaging/windows)
configure_file(${WIMBO_RC_DIR}/wimbo-dash.rc.in ${CMAKE_BINARY_DIR}/wimbo-dash.rc @ONLY)
set(WIMBO_WIN32_RESOURCES ${CMAKE_BINARY_DIR}/wimbo-dash.rc)

include(CTest)
if(BUILD_TESTING)
  # GoogleTest from Debian's source package, built with the cross compiler.
  set(WIMBO_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for Windows")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${WIMBO_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

  add_executable(wimbo-win32-tests
    tests/win32/keys_win32_test.cpp
    tests/win32/files_win32_test.cpp
    tests/win32/jpeg_wic_test.cpp
    tests/win32/services_win32_test.cpp)
  target_include_directories(wimbo-win32-tests PRIVATE tests)
  target_link_libraries(wimbo-win32-tests PRIVATE wimbo-platform-window gtest gtest_main)
  target_compile_definitions(wimbo-win32-tests PRIVATE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)

  # A window driven by the backend alone, for the Wine window tests.
  add_executable(wimbo-window-probe WIN32 tests/win32/window_probe.cpp ${WIMBO_WIN32_RESOURCES})
  target_link_libraries(wimbo-window-probe PRIVATE wimbo-platform-window)
endif()

if(BUILD_TESTING)
  add_executable(wimbo-window-finder tests/win32/window_finder.cpp)
  target_compile_definitions(wimbo-window-finder PRIVATE UNICODE _UNICODE)
endif()

# The programs the Windows packages carry (cpack in this build directory).
if(WIMBO_WINDOWS_PROGRAMS)
  include(packaging/windows/packaging.cmake)
endif()
