# The Windows backend's suite, ./test.sh --windows (sourced by test.sh, with
# scripts/setup.sh's functions): the Windows build (MinGW-w64) in build-windows/
# and its tests under Wine on a virtual display of its own, against the Linux
# build's results in build/.
configure --again build
build build
configure --again build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
build build-windows
exec tests/platform/win32/wine_tests.sh build-windows build
