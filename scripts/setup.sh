# Shared by run.sh and test.sh: installs the Debian/Ubuntu packages that are
# missing (and only those) and keeps the build directory configured.

# Packages the game needs to build and run.
build_packages="g++ cmake pkg-config libsdl2-dev libx11-dev libturbojpeg0-dev libjpeg-dev"
# Packages the tests and benchmarks need on top: a virtual X server, a window
# driver, a second X client and a window dump (x11-apps), a small window manager
# (openbox) to frame the window, the test frameworks and valgrind (the memcheck
# tests of ./test.sh --sanitize).
test_packages="libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-apps openbox desktop-file-utils appstream dpkg-dev valgrind"

ensure_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq >/dev/null
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# configure_and_build DIR [cmake options...]
configure_and_build() {
    local dir="$1"
    shift
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    fi
    # Quiet when all is well; the whole log when the build fails, warnings always.
    if ! cmake --build "$dir" -j "$(nproc)" >"$dir/build.log" 2>&1; then
        cat "$dir/build.log"
        return 1
    fi
    grep -i -A3 'warning:' "$dir/build.log" || true
}
