# The JPEG decoder over stb_image (src/platform/stb/, the browser build's) built
# natively on any backend: wimbo-stb-tests runs the shared decode tests and its
# own against it (where the tests have libjpeg to compare with, tests/tests.cmake),
# and wimbo-jpeg-stb-fuzz fuzzes it (Debian's libstb-dev; ./test.sh installs it).
option(WIMBO_STB_TESTS "Build and test the stb_image JPEG decoder natively" ON)
find_path(WIMBO_STB_INCLUDE stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH)
# NOTE: stb 2.27 lets hostile data overflow its int arithmetic (DC sums,
# dequantisation; 2.28 checks some of it): with -fwrapv that wraps as defined
# rather than being undefined behaviour the compiler may build on. The browser
# build compiles the file the same way.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/stb/jpeg_stb.cpp ${CMAKE_SOURCE_DIR}/tests/platform/stb/stb_whole_image.cpp PROPERTIES COMPILE_OPTIONS -fwrapv)
set(WIMBO_STB_DECODER ${CMAKE_SOURCE_DIR}/src/platform/stb/jpeg_stb.cpp ${CMAKE_SOURCE_DIR}/src/platform/stb/jpeg_source.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/posix/regular_file_posix.cpp ${CMAKE_SOURCE_DIR}/src/platform/posix/jpeg_probe_posix.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/markers/header_probe.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/markers/frame_limits.cpp ${CMAKE_SOURCE_DIR}/src/platform/jpeg_limits/jpeg_limits.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/resample/area_average.cpp)

if(WIMBO_STB_TESTS AND TARGET wimbo-jpeg-reference)
  if(NOT WIMBO_STB_INCLUDE)
    message(FATAL_ERROR "stb_image.h not found: install libstb-dev (./test.sh does) or configure with -DWIMBO_STB_TESTS=OFF")
  endif()
  add_executable(wimbo-stb-tests ${WIMBO_STB_DECODER}
    tests/jpeg/jpeg_decoder_test.cpp tests/jpeg/decode_peak.cpp tests/platform/stb/jpeg_stb_test.cpp
    tests/platform/stb/frame_limits_test.cpp tests/platform/stb/stb_whole_image.cpp
    tests/support/jpeg_bombs.cpp tests/support/jpeg_fixtures.cpp tests/support/process.cpp
    tests/support/scratch_folder.cpp)
  target_include_directories(wimbo-stb-tests PRIVATE src tests ${WIMBO_STB_INCLUDE})
  target_link_libraries(wimbo-stb-tests PRIVATE PkgConfig::LIBJPEG GTest::gtest GTest::gtest_main)
  # The Linux decoder's results on the same pictures, to measure how far stb is from them.
  target_compile_definitions(wimbo-stb-tests PRIVATE WIMBO_JPEG_REFERENCE_PATH="$<TARGET_FILE:wimbo-jpeg-reference>")
  add_dependencies(wimbo-stb-tests wimbo-jpeg-reference)
  gtest_discover_tests(wimbo-stb-tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endif()

if(WIMBO_FUZZ AND WIMBO_STB_INCLUDE)
  # The same entry as wimbo-jpeg-fuzz, over the stb decoder.
  add_executable(wimbo-jpeg-stb-fuzz fuzz/jpeg_fuzz.cpp ${WIMBO_STB_DECODER})
  target_include_directories(wimbo-jpeg-stb-fuzz PRIVATE src ${WIMBO_STB_INCLUDE})
  target_compile_options(wimbo-jpeg-stb-fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(wimbo-jpeg-stb-fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
endif()

if(WIMBO_BENCHMARKS AND benchmark_FOUND AND TURBOJPEG_FOUND AND WIMBO_STB_INCLUDE)
  # The stb decoder against libjpeg-turbo on a real-size photograph.
  add_executable(jpeg_stb_bench bench/jpeg_stb_bench.cpp bench/photo_jpeg.cpp tests/platform/stb/stb_whole_image.cpp
                 ${WIMBO_STB_DECODER})
  target_include_directories(jpeg_stb_bench PRIVATE src tests ${WIMBO_STB_INCLUDE})
  target_link_libraries(jpeg_stb_bench PRIVATE benchmark::benchmark PkgConfig::TURBOJPEG)
  set_target_properties(jpeg_stb_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
