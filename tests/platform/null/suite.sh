# The null backend's suite, ./test.sh --null (sourced by test.sh, with
# scripts/setup.sh's functions): the game, the lab and every test that needs no
# system in build-null/; the game must refuse there as on a machine without a
# display.
configure --again build-null -DWIMBO_PLATFORM=null -DWIMBO_BENCHMARKS=OFF
build build-null
if build-null/wimbo-dash 2>/dev/null; then echo "the game on the null backend did not refuse"; exit 1; fi
exec ctest --test-dir build-null --output-on-failure --no-tests=error -j "$(nproc)" -LE valgrind
