#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it with the
# arguments given, e.g. ./run.sh --stage=5
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
ensure_packages $build_packages
configure_and_build build
exec ./build/wimbo-dash "$@"
