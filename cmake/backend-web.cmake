# The web backend (WIMBO_PLATFORM web, the default with the Emscripten toolchain):
# the browser's clock, files in Emscripten's in-memory file system, and the window
# side in cmake/web-window.cmake.
set(WIMBO_WEB ${CMAKE_SOURCE_DIR}/src/platform/web)
add_library(wimbo-platform-files STATIC
  ${WIMBO_WEB}/clock_web.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/posix/output_files_posix.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/posix/picture_files_posix.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/null/worker_thread_null.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/null/jpeg_null.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/resample/area_average.cpp)
target_include_directories(wimbo-platform-files PUBLIC ${CMAKE_SOURCE_DIR}/src)
include(cmake/web-window.cmake)
