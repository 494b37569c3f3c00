# The web backend's suite, ./test.sh --web (sourced by test.sh, with
# scripts/setup.sh's functions): the web build (Emscripten) in build-web/, its
# unit suites under node, the WebAssembly lab against the native lab in build/,
# then the tests in headless Chromium (tests/platform/web/browser/run.sh).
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
