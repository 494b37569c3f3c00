#!/usr/bin/env bash
# The web site's weight without pictures: each file of build-web/site as it is and
# gzip-compressed (gzip -9, as a static host compresses), and the totals.
#   bench/site_weight.sh [SITE]   (SITE: build-web/site, built by ./run.sh --web)
set -euo pipefail
site="${1:-build-web/site}"
[ -f "$site/index.html" ] || { echo "site_weight: no site in $site (build it first)" >&2; exit 1; }
total=0
total_gz=0
printf '%-24s %9s %9s\n' file bytes gzip
while IFS= read -r f; do
    bytes=$(stat -c %s "$site/$f")
    gz=$(gzip -9 -c "$site/$f" | wc -c)
    total=$((total + bytes))
    total_gz=$((total_gz + gz))
    printf '%-24s %9d %9d\n' "$f" "$bytes" "$gz"
done < <(cd "$site" && find . -type f ! -path './images/*' -o -type f -path './images/index.json' | sed 's|^\./||' | sort)
printf '%-24s %9d %9d\n' total "$total" "$total_gz"
