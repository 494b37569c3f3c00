# Shared by run.sh and test.sh: installs the Debian/Ubuntu packages that are
# missing (and only those) and keeps the build directory configured.

# Packages the game needs to build and run (libwayland-dev: the frame shown on
# Wayland in buffers of the game's own). The build tool is Ninja: it builds in
# parallel by itself and decides in milliseconds that nothing needs rebuilding,
# which is what the second ./run.sh mostly does.
build_packages="g++ cmake pkg-config ninja-build libsdl2-dev libx11-dev libwayland-dev libjpeg-dev"
# Packages the tests and benchmarks need on top: the test frameworks, TurboJPEG
# (the picture benchmark's yardstick), stb_image (libstb-dev: the browser build's
# JPEG decoder, tested natively too), a virtual X server, a window driver, a
# second X client and a window dump (x11-apps), xprop and xwininfo (x11-utils), a small window manager (openbox)
# to frame the window, a Wayland compositor (weston, shown nested in Xvfb) with
# libdecor's title bars for SDL's Wayland windows and Xwayland for the CPU
# benchmark's X11 side, the desktop files' validators,
# what cpack needs for the Debian package (file, dpkg-dev) and valgrind (the
# memcheck tests of ./test.sh --sanitize).
test_packages="libgtest-dev libbenchmark-dev libturbojpeg0-dev libstb-dev xvfb xauth xdotool x11-apps x11-utils openbox weston libdecor-0-plugin-1-cairo xwayland desktop-file-utils appstream file dpkg-dev valgrind"
# The Windows build and its tests (./test.sh --windows): the MinGW-w64 cross
# compiler, Wine to run the programs, NSIS for the installer, and GoogleTest's
# sources to build for Windows.
windows_packages="g++-mingw-w64-x86-64-posix wine wine64 nsis googletest xvfb xdotool"

# The web build and its tests (./test.sh --web): Emscripten (Debian's, with its
# own clang, lld and binaryen), stb_image.h for the pictures, GoogleTest's sources
# to build for WebAssembly, Chromium for the tests in a real browser; node and
# npm through ensure_web_packages.
web_packages="emscripten libstb-dev googletest chromium"

# The fuzz targets that ./test.sh builds and runs briefly: clang, and (through
# ensure_fuzz_packages) its runtime with libFuzzer and the sanitizers.
fuzz_packages="clang"

# Set when ensure_packages installed something: CMake must look for it again.
packages_changed=0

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
    packages_changed=1
}

# The web build's packages, and node and npm from Debian unless the machine has
# them from elsewhere (a nodejs that carries its own npm conflicts with Debian's).
ensure_web_packages() {
    ensure_packages $web_packages
    local missing=()
    command -v node >/dev/null || missing+=(nodejs)
    command -v npm >/dev/null || missing+=(npm)
    [ ${#missing[@]} -eq 0 ] || ensure_packages "${missing[@]}"
    # Debian's emcc finds its JavaScript parser (acorn) here.
    export NODE_PATH=/usr/share/nodejs
}

# configure [--again] DIR [cmake options...]: a Release build with Ninja the
# first time; again whenever packages were installed, so that CMake finds what
# was missing, or always with --again. An older directory keeps its generator.
# With cmake_wrapper set (emcmake), the first configure runs through it.
configure() {
    local again="$packages_changed"
    if [ "$1" = "--again" ]; then
        again=1
        shift
    fi
    local dir="$1"
    shift
    mkdir -p "$dir"
    # Two suites of one checkout at once (./test.sh and ./test.sh --sanitize)
    # share build/ and build-fuzz/: one configures or builds a folder at a time.
    (
        flock 9
        if [ ! -f "$dir/CMakeCache.txt" ]; then
            ${cmake_wrapper:-} cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
        elif [ "$again" = 1 ]; then
            cmake -S . -B "$dir" "$@" >/dev/null
        fi
    ) 9>"$dir/.wimbo-build-lock"
}

# build DIR [TARGET]: builds TARGET (all by default). Quiet when all is well; the
# whole log when the build fails, warnings always.
build() {
    local dir="$1"
    local target=()
    [ $# -gt 1 ] && target=(--target "$2")
    local log status=0
    log=$(mktemp)
    flock "$dir/.wimbo-build-lock" cmake --build "$dir" -j "$(nproc)" "${target[@]}" >"$log" 2>&1 || status=$?
    keep_build_log "$status" "$dir" "$log"
}

# keep_build_log STATUS DIR LOG: the build's log kept as DIR/build.log; the whole
# of it shown when the build failed (STATUS not 0), its warnings otherwise.
keep_build_log() {
    local status="$1" dir="$2" log="$3"
    cp "$log" "$dir/build.log"
    if [ "$status" -ne 0 ]; then
        cat "$log"
        rm -f "$log"
        return 1
    fi
    grep -i -A3 'warning:' "$log" || true
    rm -f "$log"
}

# build_telling DIR TARGET WHAT: builds as build does, saying on the way how far
# it is ("WHAT: 12/57 steps", one line that counts up on a terminal, a line a
# quarter otherwise), and that it is done.
build_telling() {
    local dir="$1" target="$2" what="$3"
    local log status=0
    log=$(mktemp)
    # NOTE: the callers run under pipefail, so a failed build fails the pipe.
    flock "$dir/.wimbo-build-lock" cmake --build "$dir" -j "$(nproc)" --target "$target" 2>&1 |
        tee "$log" | show_build_progress "$what" || status=$?
    keep_build_log "$status" "$dir" "$log"
}

# Ninja's "[n/N] ..." lines as the progress of WHAT.
show_build_progress() {
    local what="$1" line done total shown=-1 terminal=0
    [ -t 1 ] && terminal=1
    while IFS= read -r line; do
        [[ "$line" =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
        done="${BASH_REMATCH[1]}"
        total="${BASH_REMATCH[2]}"
        if [ "$terminal" = 1 ]; then
            printf '\r%s: %s/%s steps' "$what" "$done" "$total"
        elif [ $((done * 4 / total)) -gt "$shown" ]; then
            shown=$((done * 4 / total))
            echo "$what: $done/$total steps"
        fi
    done
    if [ -z "${total:-}" ]; then
        echo "$what: up to date"
    elif [ "$terminal" = 1 ]; then
        printf '\r%s: %s/%s steps, done\n' "$what" "$total" "$total"
    elif [ "$done" != "$total" ] || [ $((done * 4 / total)) -gt "$shown" ]; then
        echo "$what: $done/$total steps"
    fi
}

# clang and the runtime package named after clang's major version (libFuzzer
# and the sanitizers' libraries), libclang-rt-14-dev on Debian 12.
ensure_fuzz_packages() {
    ensure_packages $fuzz_packages
    local major
    major="$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)"
    ensure_packages "libclang-rt-$major-dev"
}
