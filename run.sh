#!/usr/bin/env bash
# Installs what the game needs that is missing, builds the game alone (Release)
# and starts it with the arguments given, e.g. ./run.sh --stage=5
#   ./run.sh --web [--port N] [--host 0.0.0.0]
#                               builds the browser game's site (build-web/site) and
#                               serves it on http://localhost:8000 until Ctrl+C
#                               (--host 0.0.0.0: to the other machines of the
#                               network too, a phone say)
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
if [ "${1:-}" = "--web" ]; then
    shift
    ensure_packages cmake ninja-build
    ensure_web_packages
    [ -f build-web/CMakeCache.txt ] || echo "Configuring build-web for the browser (Emscripten)..."
    cmake_wrapper=emcmake configure build-web
    build_telling build-web wimbo-site "Building the browser game in build-web"
    exec node scripts/serve-site.mjs "$@" build-web/site
fi
ensure_packages $build_packages
configure build
build build wimbo-dash
exec ./build/wimbo-dash "$@"
