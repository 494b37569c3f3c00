# The Windows backend (WIMBO_PLATFORM win32) over user32, gdi32, WIC, winmm and
# kernel32, as the two libraries every backend provides. Included by the top
# CMakeLists.txt in place of the SDL2 backend.
set(WIMBO_WIN32 ${CMAKE_SOURCE_DIR}/src/platform/win32)

# What the headless lab needs: clock, picture files, output files, picture decoding, a worker thread.
add_library(wimbo-platform-files STATIC
  ${WIMBO_WIN32}/clock_win32.cpp
  ${WIMBO_WIN32}/output_files_win32.cpp
  ${WIMBO_WIN32}/picture_files_win32.cpp
  ${WIMBO_WIN32}/worker_thread_win32.cpp
  ${WIMBO_WIN32}/jpeg_wic.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/resample/area_average.cpp
  ${WIMBO_WIN32}/wide_text.cpp)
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
target_link_libraries(wimbo-platform-window PUBLIC user32 gdi32 winmm ole32)

# Unicode file names in the C runtime too, and no min/max macros from windows.h.
foreach(target wimbo-platform-files wimbo-platform-window)
  target_compile_definitions(${target} PRIVATE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
endforeach()
