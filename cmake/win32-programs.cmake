# The Windows programs (WimboDash.exe windowed, wimbo-lab.exe a console program),
# the unit suite and the backend's tests built for Windows (run under Wine by
# tests/win32/wine_tests.sh), and the zip and the installer (cpack).

# The game's manifest, icon and version record.
enable_language(RC)
set(WIMBO_RC_DIR ${CMAKE_SOURCE_DIR}/packaging/windows)
configure_file(${WIMBO_RC_DIR}/wimbo-dash.rc.in ${CMAKE_BINARY_DIR}/wimbo-dash.rc @ONLY)
target_sources(wimbo-dash PRIVATE ${CMAKE_BINARY_DIR}/wimbo-dash.rc)
set_target_properties(wimbo-dash PROPERTIES WIN32_EXECUTABLE ON OUTPUT_NAME WimboDash)

if(BUILD_TESTING)
  # GoogleTest from Debian's source package, built with the cross compiler.
  set(WIMBO_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for Windows")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${WIMBO_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

  # The portable part of the unit suite: everything that needs neither a POSIX
  # process nor libjpeg to make its pictures.
  add_executable(wimbo-tests
    tests/arena_test.cpp tests/command_line_test.cpp tests/enemy_choice_test.cpp
    tests/enemy_match_test.cpp tests/enemy_measures_test.cpp tests/enemy_opening_test.cpp
    tests/enemy_property_test.cpp tests/input_controls_test.cpp
    tests/input_joystick_mapping_test.cpp tests/match_effects_test.cpp tests/match_record_test.cpp tests/match_rules_test.cpp
    tests/render_bmp_test.cpp tests/render_goat_test.cpp tests/render_screen_test.cpp
    tests/render_surface_test.cpp tests/render_text_test.cpp tests/sound_player_test.cpp
    tests/sound_synthesis_test.cpp tests/step_clock_test.cpp tests/window_placement_test.cpp)
  target_include_directories(wimbo-tests PRIVATE tests)
  target_link_libraries(wimbo-tests PRIVATE wimbo-lab-core wimbo-game wimbo-platform-window wimbo-platform-files
                        gtest gtest_main)

  # The backend's own tests.
  add_executable(wimbo-win32-tests
    tests/win32/keys_win32_test.cpp tests/win32/files_win32_test.cpp
    tests/win32/jpeg_wic_test.cpp tests/win32/services_win32_test.cpp tests/win32/resources_win32_test.cpp
    tests/support/jpeg_bombs.cpp)
  target_include_directories(wimbo-win32-tests PRIVATE tests)
  target_link_libraries(wimbo-win32-tests PRIVATE wimbo-platform-window wimbo-platform-files version gtest gtest_main)
  target_compile_definitions(wimbo-win32-tests PRIVATE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)

  # A window driven by the backend alone, and a finder that sees it as Windows
  # programs do, for the window tests under Wine.
  add_executable(wimbo-window-probe WIN32 tests/win32/window_probe.cpp)
  target_link_libraries(wimbo-window-probe PRIVATE wimbo-platform-window)
  add_executable(wimbo-window-finder tests/win32/window_finder.cpp)
  target_compile_definitions(wimbo-window-finder PRIVATE UNICODE _UNICODE)
endif()

set(WIMBO_WINDOWS_PROGRAMS wimbo-dash wimbo-lab)
include(packaging/windows/packaging.cmake)
