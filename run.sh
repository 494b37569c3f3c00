#!/usr/bin/env bash
# Installs what the game needs that is missing, builds the game alone (Release)
# and starts it with the arguments given, e.g. ./run.sh --stage=5
#   ./run.sh --web [--port N]   builds the browser game's site (build-web/site) and
#                               serves it on http://localhost:8000 until Ctrl+C
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
if [ "${1:-}" = "--web" ]; then
    shift
    ensure_packages cmake ninja-build
    ensure_web_packages
    cmake_wrapper=emcmake configure build-web
    build build-web wimbo-site
    exec node scripts/serve-site.mjs "$@" build-web/site
fi
ensure_packages $build_packages
configure build
build build wimbo-dash
exec ./build/wimbo-dash "$@"
