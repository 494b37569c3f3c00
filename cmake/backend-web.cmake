# The web backend (WIMBO_PLATFORM web, the default with Emscripten's toolchain:
# emcmake cmake -S . -B build-web). The files side is here: the page's clock,
# picture folders in Emscripten's file system, output files and a worker thread
# that is always refused (no threads without cross-origin isolation). The window
# side, the browser game's link and the site are cmake/web-window.cmake's. The
# lab and the tests become node programs, run by CTest under node.
# What scripts/setup.sh installs for it (one line each, read by its parser):
# Emscripten (Debian's, with its own clang, lld and binaryen) and stb_image.h for
# the pictures; for its tests GoogleTest's sources to build for WebAssembly and
# Chromium for the tests in a real browser (node and npm: ensure_web_packages).
# Its suite is ./test.sh --web (tests/platform/web/suite.sh).
set(WIMBO_BACKEND_BUILD_PACKAGES emscripten libstb-dev)
set(WIMBO_BACKEND_TEST_PACKAGES googletest chromium)
set(WIMBO_BACKEND_CI_PART "50 web under node and Chromium")
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "WIMBO_PLATFORM web needs Emscripten's toolchain: emcmake cmake -S . -B build-web")
endif()
set(WIMBO_WEB ${CMAKE_SOURCE_DIR}/src/platform/web)
set(WIMBO_POSIX ${CMAKE_SOURCE_DIR}/src/platform/posix)

# The pictures' decoder over Debian's libstb-dev (stb_image.h), as
# cmake/stb-decoder.cmake builds it; its native tests are the Linux build's.
# stb_image.h lies outside Emscripten's own system root, so it is looked for past it.
find_path(WIMBO_STB_INCLUDE stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT WIMBO_STB_INCLUDE)
  message(FATAL_ERROR "stb_image.h not found: install libstb-dev (./test.sh --web does)")
endif()
set(WIMBO_STB_TESTS OFF)
include(${CMAKE_CURRENT_LIST_DIR}/stb-decoder.cmake)

add_library(wimbo-platform-files STATIC
  ${WIMBO_WEB}/clock_web.cpp
  ${WIMBO_WEB}/picture_files_web.cpp
  ${WIMBO_WEB}/worker_thread_web.cpp
  ${WIMBO_WEB}/picture_worker_web.cpp
  ${WIMBO_POSIX}/folder_listing_posix.cpp
  ${WIMBO_POSIX}/output_files_posix.cpp
  ${WIMBO_STB_DECODER})
target_include_directories(wimbo-platform-files PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(wimbo-platform-files SYSTEM PRIVATE ${WIMBO_STB_INCLUDE})

# Programs that run under node rather than in a page: main's return is the
# process's exit code (EXIT_RUNTIME), and memory grows to wasm's 4 GB as a large
# monitor's arena needs. Those that read and write the machine's files see them
# as they are (NODERAWFS). NOTE: there dup() of a standard stream fails, so
# GoogleTest cannot capture one; the handler tests, which capture the game's
# messages and need no files, keep Emscripten's in-memory files.
set(WIMBO_NODE_LINK_OPTIONS -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4GB)
foreach(target wimbo-lab wimbo-tests)
  if(TARGET ${target})
    target_link_options(${target} PRIVATE ${WIMBO_NODE_LINK_OPTIONS} -sNODERAWFS=1)
  endif()
endforeach()
if(TARGET wimbo-null-tests)
  target_link_options(wimbo-null-tests PRIVATE ${WIMBO_NODE_LINK_OPTIONS})
endif()

if(TARGET wimbo-tests)
  # The backend's own tests, on the in-memory file system the page's game has.
  add_executable(wimbo-web-tests tests/platform/web/files_web_test.cpp)
  target_include_directories(wimbo-web-tests PRIVATE tests)
  target_link_libraries(wimbo-web-tests PRIVATE wimbo-game wimbo-platform-files GTest::gtest GTest::gtest_main)
  target_link_options(wimbo-web-tests PRIVATE ${WIMBO_NODE_LINK_OPTIONS})
  gtest_discover_tests(wimbo-web-tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)

  # The lab under node against the native lab (tests/platform/web/lab_compare.sh): matches,
  # sounds, frames and golden frames byte for byte, pictures within the decoders'
  # levels. Skipped when the native lab is not built.
  set(WIMBO_NATIVE_LAB ${CMAKE_SOURCE_DIR}/build/wimbo-lab CACHE FILEPATH
      "The native wimbo-lab that the WebAssembly lab is compared with")
  foreach(group sim sounds shot golden pictures)
    add_test(NAME LabAgainstNative.${group}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/platform/web/lab_compare.sh ${WIMBO_NATIVE_LAB} $<TARGET_FILE:wimbo-lab> ${group})
    # The longest of the suite: started first.
    set_tests_properties(LabAgainstNative.${group} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 COST 1000)
  endforeach()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/web-window.cmake)
