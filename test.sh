#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
ensure_packages $build_packages $test_packages
configure_and_build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
