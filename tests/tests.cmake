# The tests, wired by what they need of the machine, never by the backend built:
#   nothing at all        the portable unit suite and the game's handlers driven
#                         through the null backend: every build;
#   programs and files    the game and the lab run as processes, scratch folders,
#                         threads: where this build's programs run on a POSIX host,
#                         whatever the backend;
#   a JPEG decoder        the game's picture code over libjpeg (also its encoder,
#                         which makes the pictures the tests read): with the
#                         programs, where libjpeg is installed. The tests link
#                         this decoder and the POSIX picture files themselves, so
#                         they run on a backend that reads no pictures (null) too;
#   a display, SDL, a browser, Wine
#                         a backend's own tests, wired in cmake/backend-<name>.cmake
#                         into the programs made here or programs of its own.
# Included by the top CMakeLists.txt before the backends.

# Without GoogleTest (./run.sh installs only what the game needs) the tests are
# simply left out.
include(CTest)
if(BUILD_TESTING AND CMAKE_CROSSCOMPILING)
  # GoogleTest from Debian's source package, built with the cross compiler.
  set(WIMBO_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target system")
  if(EXISTS ${WIMBO_GTEST_SOURCE}/CMakeLists.txt)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(${WIMBO_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # Its own CMake names them GTest:: as find_package does, but older releases did not.
    if(NOT TARGET GTest::gtest)
      add_library(GTest::gtest ALIAS gtest)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
    set(GTest_FOUND TRUE)
  endif()
elseif(BUILD_TESTING)
  find_package(GTest QUIET)
endif()
if(BUILD_TESTING AND NOT GTest_FOUND)
  message(STATUS "GoogleTest not found: the tests are left out (./test.sh installs it)")
endif()
if(NOT (BUILD_TESTING AND GTest_FOUND))
  return()
endif()

# What this machine offers the tests.
if(CMAKE_HOST_UNIX AND NOT CMAKE_CROSSCOMPILING)
  set(WIMBO_TESTS_RUN_PROGRAMS ON)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(LIBJPEG QUIET IMPORTED_TARGET libjpeg)
  endif()
  if(NOT LIBJPEG_FOUND)
    message(STATUS "libjpeg not found: the tests of the stage pictures are left out (./test.sh installs libjpeg-dev)")
  endif()
else()
  set(WIMBO_TESTS_RUN_PROGRAMS OFF)
endif()
if(WIMBO_TESTS_RUN_PROGRAMS AND LIBJPEG_FOUND)
  set(WIMBO_TESTS_DECODE_PICTURES ON)
else()
  set(WIMBO_TESTS_DECODE_PICTURES OFF)
endif()

# Whether the game and the lab of this build show stage pictures: all but a
# backend whose files library says it reads none (WIMBO_READS_NO_PICTURES).
set(WIMBO_PROGRAMS_SHOW_PICTURES "$<NOT:$<BOOL:$<TARGET_PROPERTY:wimbo-platform-files,WIMBO_READS_NO_PICTURES>>>")

# The portable unit suite: the game's own code and what it asks of any platform,
# nothing of a particular system. A backend adds its own tests to it.
add_executable(wimbo-tests
  tests/core/arena_test.cpp tests/app/command_line_test.cpp tests/enemy/heading_choice_test.cpp
  tests/enemy/enemy_match_test.cpp tests/enemy/measures_test.cpp tests/enemy/opening_rule_test.cpp
  tests/enemy/property_test.cpp tests/lab/fuzz_regression_test.cpp tests/input/controls_test.cpp
  tests/input/joystick_input_test.cpp tests/lab/lab_soak_test.cpp tests/app/match_effects_test.cpp
  tests/core/match_test.cpp tests/rules/match_rules_test.cpp tests/render/picture_name_order_test.cpp
  tests/render/picture_table_test.cpp tests/render/bmp_writer_test.cpp tests/render/goat_figure_test.cpp
  tests/render/screen_test.cpp tests/render/surface_test.cpp tests/render/bitmap_text_test.cpp
  tests/render/posted_search_test.cpp tests/sound/sound_player_test.cpp tests/sound/synthesis_test.cpp
  tests/rules/step_clock_test.cpp tests/app/window_placement_test.cpp tests/support/scratch_folder.cpp)
target_include_directories(wimbo-tests PRIVATE tests)
target_link_libraries(wimbo-tests PRIVATE wimbo-lab-core wimbo-game wimbo-platform-window wimbo-platform-files
                      GTest::gtest GTest::gtest_main)
target_compile_definitions(wimbo-tests PRIVATE WIMBO_TEST_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
                           WIMBO_VERSION="${PROJECT_VERSION}")

# The game's start-up, handlers and tear-down driven event by event through the
# null backend, on every build.
add_executable(wimbo-null-tests tests/platform/null/game_handlers_test.cpp tests/platform/null/null_backend_test.cpp)
target_include_directories(wimbo-null-tests PRIVATE tests)
target_link_libraries(wimbo-null-tests PRIVATE wimbo-game wimbo-null-window wimbo-null-files
                      GTest::gtest GTest::gtest_main)

if(WIMBO_TESTS_DECODE_PICTURES)
  # The POSIX picture files and worker thread and the libjpeg decoder, linked as
  # objects into the test programs: they come before the backend's library, whose
  # own files of the same functions are then never linked.
  set(WIMBO_PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/src/platform)
  add_library(wimbo-test-pictures OBJECT
    ${WIMBO_PLATFORM_SOURCES}/posix/picture_files_posix.cpp ${WIMBO_PLATFORM_SOURCES}/posix/folder_listing_posix.cpp
    ${WIMBO_PLATFORM_SOURCES}/posix/regular_file_posix.cpp ${WIMBO_PLATFORM_SOURCES}/posix/jpeg_probe_posix.cpp
    ${WIMBO_PLATFORM_SOURCES}/posix/worker_thread_posix.cpp ${WIMBO_PLATFORM_SOURCES}/libjpeg/jpeg_libjpeg.cpp
    ${WIMBO_PLATFORM_SOURCES}/markers/header_probe.cpp ${WIMBO_PLATFORM_SOURCES}/markers/frame_limits.cpp
    ${WIMBO_PLATFORM_SOURCES}/jpeg_limits/jpeg_limits.cpp ${WIMBO_PLATFORM_SOURCES}/resample/area_average.cpp)
  target_include_directories(wimbo-test-pictures PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(wimbo-test-pictures PUBLIC PkgConfig::LIBJPEG Threads::Threads)

  # The stage pictures, their prefetch and the damage over a backdrop; the decode
  # tests every decoder passes, here against libjpeg; the POSIX worker thread.
  target_sources(wimbo-tests PRIVATE
    tests/render/picture_prefetch_test.cpp tests/render/stage_pictures_test.cpp tests/render/screen_damage_test.cpp
    tests/jpeg/jpeg_decoder_test.cpp tests/jpeg/decode_peak.cpp tests/platform/libjpeg/jpeg_decode_test.cpp
    tests/platform/posix/worker_thread_posix_test.cpp tests/support/jpeg_bombs.cpp tests/support/jpeg_fixtures.cpp)
  target_link_libraries(wimbo-tests PRIVATE wimbo-test-pictures)
  target_compile_definitions(wimbo-tests PRIVATE WIMBO_DECODES_PICTURES=1)

  # The stage pictures with a worker apart, over a fake one that the test lets
  # answer (linked before the platform's none).
  add_executable(wimbo-posted-tests tests/render/posted_prefetch_test.cpp tests/support/picture_worker_fake.cpp
    tests/support/scratch_folder.cpp)
  target_include_directories(wimbo-posted-tests PRIVATE tests)
  target_link_libraries(wimbo-posted-tests PRIVATE wimbo-test-pictures wimbo-game wimbo-platform-files
                        GTest::gtest GTest::gtest_main)
  target_compile_definitions(wimbo-posted-tests PRIVATE WIMBO_TEST_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")

  # The pictures, with libjpeg's results, that the other decoders are compared
  # with (the Windows, web and stb suites).
  add_executable(wimbo-jpeg-reference tests/platform/libjpeg/jpeg_reference.cpp tests/support/jpeg_fixtures.cpp)
  target_include_directories(wimbo-jpeg-reference PRIVATE tests)
  target_link_libraries(wimbo-jpeg-reference PRIVATE wimbo-test-pictures wimbo-platform-files)
else()
  # The build's own decoder (the browser's stb, Windows' WIC) or none.
  target_compile_definitions(wimbo-tests PRIVATE WIMBO_DECODES_PICTURES=${WIMBO_PROGRAMS_SHOW_PICTURES})
endif()

if(WIMBO_TESTS_RUN_PROGRAMS)
  # The game and the lab as programs: their command lines, answers, files and
  # exit codes, and the golden frames the lab draws; the desktop package's files.
  target_sources(wimbo-tests PRIVATE
    tests/process/app_process_test.cpp tests/process/golden_frames_test.cpp tests/process/lab_test.cpp
    tests/process/package_files_test.cpp tests/support/package_files.cpp tests/support/process.cpp
    tests/support/screen_dump.cpp)
  target_compile_definitions(wimbo-tests PRIVATE
    WIMBO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    WIMBO_DASH_PATH="$<TARGET_FILE:wimbo-dash>"
    WIMBO_LAB_PATH="$<TARGET_FILE:wimbo-lab>"
    WIMBO_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/golden"
    WIMBO_PROGRAMS_SHOW_PICTURES=${WIMBO_PROGRAMS_SHOW_PICTURES})
  add_dependencies(wimbo-tests wimbo-dash wimbo-lab)

  # A short run of every fuzz target over its corpus (fuzz/smoke.sh) when the fuzz
  # build is there (./test.sh makes it in build-fuzz/); skipped otherwise.
  set(WIMBO_FUZZ_BUILD ${CMAKE_SOURCE_DIR}/build-fuzz CACHE PATH "The fuzz build whose targets the suite runs briefly")
  foreach(fuzzer wimbo-jpeg-fuzz wimbo-jpeg-stb-fuzz wimbo-command-line-fuzz wimbo-turns-fuzz)
    add_test(NAME FuzzSmoke.${fuzzer} COMMAND ${CMAKE_SOURCE_DIR}/fuzz/smoke.sh ${WIMBO_FUZZ_BUILD} ${fuzzer})
    set_tests_properties(FuzzSmoke.${fuzzer} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  endforeach()

  # Valgrind memcheck of the self-check (without and with a display) and of
  # headless matches: any memory error or lost block fails. Label valgrind, run
  # by ./test.sh --sanitize against this plain build (valgrind cannot run ASan code).
  find_program(VALGRIND valgrind)
  if(VALGRIND AND NOT WIMBO_SANITIZE)
    set(memcheck ${VALGRIND} --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect
        --show-leak-kinds=definite,indirect --suppressions=${CMAKE_SOURCE_DIR}/tests/valgrind.supp)
    add_test(NAME Memcheck.SelfCheckWithoutADisplay
             COMMAND env -u DISPLAY -u WAYLAND_DISPLAY ${memcheck} $<TARGET_FILE:wimbo-dash> --selftest)
    add_test(NAME Memcheck.SelfCheckOnAVirtualDisplay
             COMMAND xvfb-run -a -s "-screen 0 1920x1080x24" ${memcheck} $<TARGET_FILE:wimbo-dash> --selftest)
    # The lab counts its allocations with an allocator of its own in front of
    # glibc's: valgrind is to watch glibc's, not replace the lab's.
    set(lab_memcheck ${memcheck} --soname-synonyms=somalloc=nouserintercepts)
    add_test(NAME Memcheck.LabSimThroughEveryEnding
             COMMAND ${lab_memcheck} $<TARGET_FILE:wimbo-lab> sim --monitor 1366x768 --stage 5 --steps 4000
                     --continue --summary)
    add_test(NAME Memcheck.LabSoakSeconds COMMAND ${lab_memcheck} $<TARGET_FILE:wimbo-lab> soak --seconds 20 --seed 1)
    set_tests_properties(Memcheck.SelfCheckWithoutADisplay Memcheck.SelfCheckOnAVirtualDisplay
                         Memcheck.LabSimThroughEveryEnding Memcheck.LabSoakSeconds
                         PROPERTIES LABELS valgrind TIMEOUT 600)
  endif()
endif()

# Each test a CTest test of its own, also for a build whose programs run under
# an emulator (node for Emscripten's); Windows' run under Wine by their own script.
if(NOT CMAKE_CROSSCOMPILING OR EMSCRIPTEN)
  include(GoogleTest)
  # A window test took near 6 minutes on a machine loaded twelve times over; the
  # limit only ends a test that hangs.
  gtest_discover_tests(wimbo-tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 1500)
  gtest_discover_tests(wimbo-null-tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  if(TARGET wimbo-posted-tests)
    gtest_discover_tests(wimbo-posted-tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endif()
