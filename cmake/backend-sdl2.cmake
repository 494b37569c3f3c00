# The SDL2 backend (WIMBO_PLATFORM sdl2, the default on Linux): SDL2 and Xlib for
# the window, keys, sound and joysticks, POSIX for files, threads and the entry
# point, libjpeg-turbo for the pictures. With it: its own tests (SDL, Xvfb,
# weston), its benchmarks and the Linux desktop package.
# What scripts/setup.sh installs for it (one line each, read by its parser):
# libwayland-dev for the frame shown on Wayland in buffers of the game's own. For
# its tests: a window driver, a second X client and a window dump (x11-apps),
# xprop and xwininfo (x11-utils), a small window manager (openbox) to frame the
# window, a Wayland compositor (weston, shown nested in Xvfb) with libdecor's
# title bars for SDL's Wayland windows and Xwayland for the CPU benchmark's X11
# side, and what cpack needs for the Debian package (file, dpkg-dev). It is the native backend: its suite is the plain one.
set(WIMBO_BACKEND_BUILD_PACKAGES libsdl2-dev libx11-dev libwayland-dev libjpeg-dev)
set(WIMBO_BACKEND_TEST_PACKAGES xdotool x11-apps x11-utils openbox weston libdecor-0-plugin-1-cairo xwayland file dpkg-dev)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# The classic libjpeg API (jpeglib.h) of libjpeg-turbo: the stage pictures' decoder.
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
# The window frame is asked of the X window manager directly (SDL cannot).
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
# On Wayland the frame is shown in shared-memory buffers on SDL's surface.
pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET wayland-client)
set(WIMBO_SDL2 ${CMAKE_SOURCE_DIR}/src/platform/sdl2)

add_library(wimbo-platform-files STATIC
  ${WIMBO_SDL2}/clock_sdl.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/posix/output_files_posix.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/posix/picture_files_posix.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/posix/folder_listing_posix.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/posix/worker_thread_posix.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/picture_worker_none.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/libjpeg/jpeg_libjpeg.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/posix/regular_file_posix.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/posix/jpeg_probe_posix.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/markers/header_probe.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/markers/frame_limits.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/jpeg_limits/jpeg_limits.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/resample/area_average.cpp)
target_link_libraries(wimbo-platform-files PUBLIC PkgConfig::SDL2 PkgConfig::LIBJPEG Threads::Threads)
add_library(wimbo-platform-window STATIC
  ${WIMBO_SDL2}/platform_sdl.cpp ${WIMBO_SDL2}/display_sdl.cpp
  ${WIMBO_SDL2}/window_sdl.cpp ${WIMBO_SDL2}/frame_sdl.cpp ${WIMBO_SDL2}/loop_sdl.cpp
  ${WIMBO_SDL2}/present_sdl.cpp ${WIMBO_SDL2}/x11_sdl.cpp ${WIMBO_SDL2}/x11_errors_sdl.cpp ${WIMBO_SDL2}/wayland_sdl.cpp
  ${WIMBO_SDL2}/keys_sdl.cpp
  ${WIMBO_SDL2}/audio_sdl.cpp ${WIMBO_SDL2}/wav_mixer.cpp
  ${WIMBO_SDL2}/joystick_sdl.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/posix/process_posix.cpp)
# dlopen: ALSA's diagnostics are silenced through the library SDL loads.
target_link_libraries(wimbo-platform-window PUBLIC PkgConfig::SDL2 PkgConfig::X11 PkgConfig::WAYLAND ${CMAKE_DL_LIBS})
target_include_directories(wimbo-platform-files PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(wimbo-platform-window PUBLIC ${CMAKE_SOURCE_DIR}/src)

if(TARGET wimbo-tests)
  # The backend's own tests: its mixer, keys, sound output and joysticks, the
  # window under Xvfb, on openbox and on weston; the game started on X11 and its
  # quiet start over SDL's libraries; the Linux desktop package.
  target_sources(wimbo-tests PRIVATE
    tests/platform/sdl2/audio_mixer_test.cpp tests/platform/sdl2/hostile_pictures_test.cpp
    tests/platform/sdl2/keys_test.cpp tests/platform/sdl2/sound_device_test.cpp
    tests/platform/sdl2/joystick_poll_test.cpp tests/platform/sdl2/window_test.cpp
    tests/platform/sdl2/window_abuse_test.cpp tests/platform/sdl2/window_desktop_test.cpp
    tests/platform/sdl2/window_present_test.cpp tests/platform/sdl2/window_wayland_test.cpp
    tests/platform/sdl2/x11_errors_test.cpp tests/platform/sdl2/game_start_x11_test.cpp
    tests/platform/sdl2/quiet_start_test.cpp tests/platform/sdl2/package_test.cpp
    tests/support/weston.cpp tests/support/window_watch.cpp tests/support/xvfb.cpp)
endif()

if(COMMAND wimbo_add_bench AND WIMBO_BENCHMARKS AND benchmark_FOUND)
  # Presenting through SDL's window surface against a streaming texture.
  wimbo_add_bench(present_bench)
  wimbo_add_bench(huge_window_bench)
  # TurboJPEG's own API is the yardstick of the picture benchmark only.
  pkg_check_modules(TURBOJPEG QUIET IMPORTED_TARGET libturbojpeg)
  if(TURBOJPEG_FOUND)
    wimbo_add_bench(pictures_bench)
    # The hostile pictures come from the tests' generator.
    target_sources(pictures_bench PRIVATE tests/support/jpeg_bombs.cpp bench/photo_jpeg.cpp)
    target_include_directories(pictures_bench PRIVATE tests)
    target_link_libraries(pictures_bench PRIVATE PkgConfig::TURBOJPEG PkgConfig::LIBJPEG)
  else()
    message(STATUS "TurboJPEG not found: pictures_bench is left out")
  endif()
endif()

include(packaging/packaging.cmake)
