# The SDL2 backend (WIMBO_PLATFORM sdl2, the default on Linux): SDL2 and Xlib for
# the window, keys, sound and joysticks, POSIX for files, threads and the entry
# point, libjpeg-turbo for the pictures. With it: the tests of the game as a Linux
# program (processes, Xvfb, pictures made with libjpeg), the Linux packages.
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
  # The game as a Linux program: its executables run as processes (under Xvfb where
  # a window is needed), pictures made with libjpeg and read by this backend's
  # decoder, the packages; and the backend's own tests.
  target_sources(wimbo-tests PRIVATE
    tests/process/app_process_test.cpp tests/process/golden_frames_test.cpp tests/process/lab_test.cpp
    tests/process/package_test.cpp tests/render/picture_prefetch_test.cpp tests/platform/libjpeg/jpeg_decode_test.cpp
    tests/jpeg/jpeg_decoder_test.cpp tests/jpeg/decode_peak.cpp
    tests/render/stage_pictures_test.cpp tests/process/quiet_start_test.cpp tests/render/screen_damage_test.cpp
    tests/support/jpeg_bombs.cpp tests/support/jpeg_fixtures.cpp tests/support/process.cpp tests/support/screen_dump.cpp
    tests/support/weston.cpp tests/support/window_watch.cpp tests/support/xvfb.cpp
    tests/platform/sdl2/audio_mixer_test.cpp tests/platform/sdl2/hostile_pictures_test.cpp tests/platform/sdl2/keys_test.cpp tests/platform/sdl2/sound_device_test.cpp
    tests/platform/sdl2/joystick_poll_test.cpp tests/platform/sdl2/window_test.cpp tests/platform/sdl2/window_abuse_test.cpp
    tests/platform/sdl2/window_desktop_test.cpp tests/platform/sdl2/window_present_test.cpp tests/platform/sdl2/window_wayland_test.cpp
    tests/platform/sdl2/x11_errors_test.cpp tests/platform/posix/worker_thread_posix_test.cpp)
  target_link_libraries(wimbo-tests PRIVATE PkgConfig::LIBJPEG)
  target_compile_definitions(wimbo-tests PRIVATE
    WIMBO_DASH_PATH="$<TARGET_FILE:wimbo-dash>"
    WIMBO_LAB_PATH="$<TARGET_FILE:wimbo-lab>"
    WIMBO_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/golden")
  add_dependencies(wimbo-tests wimbo-dash wimbo-lab)
  # The pictures and the Linux decoder's results that the Windows build's decoder
  # is compared with (./test.sh --windows).
  add_executable(wimbo-jpeg-reference tests/platform/win32/jpeg_reference.cpp tests/support/jpeg_fixtures.cpp)
  target_include_directories(wimbo-jpeg-reference PRIVATE tests)
  target_link_libraries(wimbo-jpeg-reference PRIVATE wimbo-platform-files)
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

if(WIMBO_FUZZ)
  # The stage pictures' decoder; wimbo-jpeg-seeds writes a starting corpus of
  # well-formed pictures of every kind the decoder handles.
  add_executable(wimbo-jpeg-fuzz fuzz/jpeg_fuzz.cpp src/platform/libjpeg/jpeg_libjpeg.cpp
                 src/platform/posix/regular_file_posix.cpp src/platform/jpeg_limits/jpeg_limits.cpp src/platform/resample/area_average.cpp)
  target_include_directories(wimbo-jpeg-fuzz PRIVATE src)
  target_compile_options(wimbo-jpeg-fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(wimbo-jpeg-fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(wimbo-jpeg-fuzz PRIVATE PkgConfig::LIBJPEG)
  add_executable(wimbo-jpeg-seeds fuzz/jpeg_seeds.cpp tests/support/jpeg_bombs.cpp tests/support/jpeg_fixtures.cpp)
  target_include_directories(wimbo-jpeg-seeds PRIVATE tests)
  target_link_libraries(wimbo-jpeg-seeds PRIVATE PkgConfig::LIBJPEG)
endif()

# A short run of every fuzz target over its corpus (fuzz/smoke.sh) when the fuzz
# build is there (./test.sh makes it in build-fuzz/); skipped otherwise.
if(TARGET wimbo-tests AND NOT WIMBO_FUZZ)
  set(WIMBO_FUZZ_BUILD ${CMAKE_SOURCE_DIR}/build-fuzz CACHE PATH "The fuzz build whose targets the suite runs briefly")
  foreach(fuzzer wimbo-jpeg-fuzz wimbo-jpeg-stb-fuzz wimbo-command-line-fuzz wimbo-turns-fuzz)
    add_test(NAME FuzzSmoke.${fuzzer} COMMAND ${CMAKE_SOURCE_DIR}/fuzz/smoke.sh ${WIMBO_FUZZ_BUILD} ${fuzzer})
    set_tests_properties(FuzzSmoke.${fuzzer} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  endforeach()
endif()

# The JPEG decoder over stb_image (the browser build's), built and tested here too.
include(cmake/stb-decoder.cmake)

include(packaging/packaging.cmake)
