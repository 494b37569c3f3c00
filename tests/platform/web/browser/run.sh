#!/usr/bin/env bash
# The web build in headless Chromium, held against the native build:
#   tests/platform/web/browser/run.sh [WEB_BUILD [NATIVE_BUILD]]   (build-web and build)
# Installs playwright-core from the lock file (no browser download: the system's
# Chromium runs), serves WEB_BUILD/site with scripts/serve-site.mjs on a free port
# and runs every test of tests/*.test.mjs. Prints a PASS or FAIL line per test and
# "N passed, N failed"; the exit code is the number of failures.
# WIMBO_BROWSER_TESTS=TEXT runs only the tests whose names hold TEXT.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../../../.." && pwd)"
web="$(cd "${1:-$repo/build-web}" && pwd)"
native="$(cd "${2:-$repo/build}" && pwd)"

# The lock file pins every package; npm ci takes what its cache holds first.
if [ ! -f "$here/node_modules/.package-lock.json" ] ||
    [ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]; then
    (cd "$here" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefer-offline --no-audit --no-fund >/dev/null)
fi
# The desktop game is the reference for resized and fullscreen pictures and for
# refused starting stages; the web suite itself builds only the lab.
if [ ! -x "$native/wimbo-dash" ]; then
    cmake --build "$native" --target wimbo-dash >/dev/null
fi
exec node "$here/run-tests.mjs" --site "$web/site" --native "$native" ${WIMBO_BROWSER_TESTS:+--only "$WIMBO_BROWSER_TESTS"}
