# Shared by run.sh and test.sh: installs the Debian/Ubuntu packages that are
# missing (and only those) and keeps the build directory configured.

# Each backend names its Debian packages in cmake/backend-<name>.cmake, one line
# each, which backend_packages reads:
#   set(WIMBO_BACKEND_BUILD_PACKAGES ...)  what its build needs
#   set(WIMBO_BACKEND_TEST_PACKAGES ...)   what its own tests need on top
# and may name its suite and its part of CI there too (backend_suites).

# backend_packages NAME BUILD|TEST: the packages backend NAME names, none when it
# names none.
backend_packages() {
    local file="cmake/backend-$1.cmake"
    [ -f "$file" ] || return 0
    sed -n "s/^set(WIMBO_BACKEND_$2_PACKAGES \(.*\))\$/\1/p" "$file"
}

# backend_setting NAME SETTING: the one-line setting WIMBO_BACKEND_SETTING of
# backend NAME, without its quotes; empty when it has none.
backend_setting() {
    sed -n "s/^set(WIMBO_BACKEND_$2 \"\{0,1\}\([^\"]*\)\"\{0,1\})\$/\1/p" "cmake/backend-$1.cmake"
}

# The backend of the plain build in build/ (CMakeLists.txt's default on Linux):
# the one ./run.sh builds the game on and the plain suite tests.
native_backend=sdl2

# Packages every build needs: the compiler and the build tools. The build tool is
# Ninja: it builds in parallel by itself and decides in milliseconds that nothing
# needs rebuilding, which is what the second ./run.sh mostly does. With them the
# native backend's own (SDL2, X11, Wayland, libjpeg).
build_packages="g++ cmake pkg-config ninja-build $(backend_packages $native_backend BUILD)"
# Packages every suite's tests and benchmarks need on top: the test frameworks,
# libjpeg (the pictures' tests decode and make their pictures with it on any
# backend), TurboJPEG (the picture benchmarks' yardstick), stb_image (libstb-dev:
# the browser build's JPEG decoder, tested natively too), a virtual X server
# (the browser's and the Windows suites' native references run on it too), the
# desktop files' validators and valgrind (the memcheck tests of ./test.sh
# --sanitize); with them the native backend's own test packages.
test_packages="libgtest-dev libbenchmark-dev libjpeg-dev libturbojpeg0-dev libstb-dev xvfb xauth desktop-file-utils appstream valgrind $(backend_packages $native_backend TEST)"

# Every backend there is: the names of cmake/backend-*.cmake.
backends() {
    local file
    for file in cmake/backend-*.cmake; do
        file=${file#cmake/backend-}
        echo "${file%.cmake}"
    done
}

# backend_of_suite WORD: the backend whose suite ./test.sh --WORD runs: the one
# named WORD, or the one whose WIMBO_BACKEND_SUITE is WORD (win32: windows).
backend_of_suite() {
    local name
    for name in $(backends); do
        if [ "$name" = "$1" ] || [ "$(backend_setting "$name" SUITE)" = "$1" ]; then
            echo "$name"
            return 0
        fi
    done
    return 1
}

# backend_suites: a line "RANK WORD TITLE" for each backend's suite but the
# native one's (the plain suite): ./test.sh --WORD runs it; .ci/run runs them in
# the order of RANK (the plain suite is 10, the sanitized one 30) under TITLE,
# both from the backend's WIMBO_BACKEND_CI_PART ("RANK TITLE"; by default after
# the others, as "NAME backend").
backend_suites() {
    local name word part
    for name in $(backends); do
        [ "$name" = "$native_backend" ] && continue
        word=$(backend_setting "$name" SUITE)
        part=$(backend_setting "$name" CI_PART)
        [ -n "$part" ] || part="90 $name backend"
        echo "${part%% *} ${word:-$name} ${part#* }"
    done | sort -n -s -k 1,1
}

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
    ensure_packages $(backend_packages web BUILD) $(backend_packages web TEST)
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
