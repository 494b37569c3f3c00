#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest.
#   ./test.sh             the plain suite in build/, on the native backend (sdl2)
#   ./test.sh --sanitize  the same suite built with ASan and UBSan in
#                         build-sanitize/, then the valgrind tests (label
#                         valgrind) against the plain build: valgrind cannot
#                         run a program built with ASan.
#   ./test.sh --NAME      the suite of backend NAME (cmake/backend-NAME.cmake), or
#                         of the backend whose WIMBO_BACKEND_SUITE is NAME: as its
#                         tests/platform/NAME/suite.sh runs it, or by default its
#                         build in build-NAME/ and every test there. ./test.sh
#                         --list names them: --null (no system at all),
#                         --windows (MinGW-w64, under Wine), --web (Emscripten,
#                         under node and in headless Chromium), ...
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
if [ "${1:-}" = "--list" ]; then
    backend_suites | while read -r _ word title; do echo "--$word  $title"; done
    exit 0
fi
ensure_packages $build_packages $test_packages
# Configured again every time: a ./run.sh may have configured build/ before
# GoogleTest was there. No test found is a failure, never a green run.
case "${1:-}" in
    "" | --sanitize) ;;
    --*)
        if ! backend=$(backend_of_suite "${1#--}") || [ "$backend" = "$native_backend" ]; then
            echo "test.sh: no suite $1; the suites are the plain one (no option), --sanitize and:" >&2
            backend_suites | while read -r _ word title; do echo "  --$word  $title" >&2; done
            exit 2
        fi
        ensure_packages $(backend_packages "$backend" BUILD) $(backend_packages "$backend" TEST)
        if [ -f "tests/platform/$backend/suite.sh" ]; then
            . "tests/platform/$backend/suite.sh"
            exit 0
        fi
        configure --again "build-$backend" -DWIMBO_PLATFORM="$backend" -DWIMBO_BENCHMARKS=OFF
        build "build-$backend"
        exec ctest --test-dir "build-$backend" --output-on-failure --no-tests=error -j "$(nproc)" -LE valgrind
        ;;
    *)
        echo "test.sh: unknown argument $1 (./test.sh --list names the suites)" >&2
        exit 2
        ;;
esac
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
