#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest.
#   ./test.sh             the plain suite in build/
#   ./test.sh --sanitize  the same suite built with ASan and UBSan in
#                         build-sanitize/, then the valgrind tests (label
#                         valgrind) against the plain build: valgrind cannot
#                         run a program built with ASan.
#   ./test.sh --windows   the Windows build (MinGW-w64) in build-windows/ and
#                         its tests under Wine on a virtual display of its own,
#                         against the Linux build's results.
#   ./test.sh --web       the web build (Emscripten) in build-web/: the unit
#                         suites under node, the WebAssembly lab against the
#                         native lab in build/, then the tests in headless
#                         Chromium (tests/platform/web/browser/run.sh).
#   ./test.sh --null      the game, the lab and the portable tests on the null
#                         backend (no system at all) in build-null/. (Every
#                         build runs the tests of the game's handlers on it.)
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
ensure_packages $build_packages $test_packages
# Configured again every time: a ./run.sh may have configured build/ before
# GoogleTest was there. No test found is a failure, never a green run.
if [ "${1:-}" = "--windows" ]; then
    ensure_packages $windows_packages
    configure --again build
    build build
    configure --again build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
    build build-windows
    exec tests/platform/win32/wine_tests.sh build-windows build
fi
if [ "${1:-}" = "--web" ]; then
    ensure_web_packages
    # The native lab is the reference the WebAssembly lab is held against, and
    # wimbo-jpeg-reference writes the pictures both decode.
    configure build
    build build wimbo-lab
    build build wimbo-jpeg-reference
    cmake_wrapper=emcmake configure --again build-web -DWIMBO_NATIVE_LAB="$PWD/build/wimbo-lab"
    build build-web
    ctest --test-dir build-web --output-on-failure --no-tests=error -j "$(nproc)"
    if [ -x tests/platform/web/browser/run.sh ]; then
        exec tests/platform/web/browser/run.sh build-web build
    fi
    exit 0
fi
if [ "${1:-}" = "--null" ]; then
    configure --again build-null -DWIMBO_PLATFORM=null -DWIMBO_BENCHMARKS=OFF
    build build-null
    # The game refuses as on a machine without a display; the rest are the tests.
    if build-null/wimbo-dash 2>/dev/null; then echo "the game on the null backend did not refuse"; exit 1; fi
    exec ctest --test-dir build-null --output-on-failure --no-tests=error -j "$(nproc)" -LE valgrind
fi
# The fuzz targets in a build of their own (clang): the suite runs each briefly
# over its corpus (FuzzSmoke.*).
ensure_fuzz_packages
CXX=clang++ configure build-fuzz -DWIMBO_FUZZ=ON -DBUILD_TESTING=OFF -DWIMBO_BENCHMARKS=OFF
build build-fuzz
if [ "${1:-}" = "--sanitize" ]; then
    configure --again build-sanitize -DWIMBO_SANITIZE=ON -DWIMBO_BENCHMARKS=OFF
    build build-sanitize
    # Children started by the tests (the game, the lab) inherit these.
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
    # NOTE: PartialPaints.EveryPaintEqualsAWholeOne composes and compares whole
    # frames after some 28,000 paints; under ASan that takes beyond its time
    # limit. The plain suite runs it; the soak checks partial paints here too.
    ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j "$(nproc)" \
        -E '^PartialPaints\.EveryPaintEqualsAWholeOne$'
    unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
    configure --again build
    build build
    ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)" -L valgrind
    exit 0
fi
configure --again build
build build
# The valgrind tests take minutes; they belong to the sanitized run.
ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)" -LE valgrind
