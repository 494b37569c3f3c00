#!/usr/bin/env bash
# Installs what the game needs that is missing, builds the game alone (Release)
# and starts it with the arguments given, e.g. ./run.sh --stage=5
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
ensure_packages $build_packages
configure build
build build wimbo-dash
exec ./build/wimbo-dash "$@"
