#!/usr/bin/env bash
# Proves that ./run.sh and ./test.sh work on a truly fresh Debian system: for each
# release a minimal debootstrap with nothing but git and ca-certificates, the
# committed HEAD of this checkout cloned into it, then ./run.sh (must build the
# game and refuse only for the missing display) and ./test.sh (all green).
# With --web the same for the browser's game: ./run.sh --web (must build the site
# and serve a page with the game's canvas) and ./test.sh --web (all green).
#
#   sudo scripts/fresh-debian-check.sh [--refresh] [--web] [RELEASE...]   (default: bookworm trixie)
#
# Needs root and debootstrap. The mirror is the Debian archive this machine's apt
# sources name (WIMBO_DEBIAN_MIRROR overrides it). The minimal systems are kept
# as tarballs in build/fresh-debian/ so that a second run skips debootstrap;
# --refresh makes them anew. Logs of each run are there too. The systems
# themselves are unpacked under /var/tmp, away from a build folder that someone
# may remove while a check runs.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

# Everything below is one block, read whole before it runs: bash reads a
# script as it goes, and this one runs long enough for someone to edit it.
{

refresh=0
web=0
releases=()
for arg in "$@"; do
    case "$arg" in
        --refresh) refresh=1 ;;
        --web) web=1 ;;
        -*) echo "usage: $0 [--refresh] [--web] [RELEASE...]" >&2; exit 2 ;;
        *) releases+=("$arg") ;;
    esac
done
[ ${#releases[@]} -eq 0 ] && releases=(bookworm trixie)

if [ "$(id -u)" -ne 0 ]; then
    echo "fresh-debian-check: needs root (debootstrap, chroot and mounts)" >&2
    exit 2
fi
if ! command -v debootstrap >/dev/null; then
    echo "fresh-debian-check: needs debootstrap (apt-get install debootstrap)" >&2
    exit 2
fi

# The Debian archive (not the security one) that apt on this machine uses.
debian_mirror() {
    apt-get indextargets --format '$(ORIGIN)|$(LABEL)|$(REPO_URI)' 2>/dev/null |
        awk -F'|' '$1 == "Debian" && $2 == "Debian" { print $3; exit }'
}
mirror=${WIMBO_DEBIAN_MIRROR:-$(debian_mirror)}
if [ -z "$mirror" ]; then
    apt-get update -qq >/dev/null 2>&1 || true
    mirror=$(debian_mirror)
fi
if [ -z "$mirror" ]; then
    echo "fresh-debian-check: no Debian archive in this machine's apt sources; set WIMBO_DEBIAN_MIRROR" >&2
    exit 2
fi

head=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "fresh-debian-check: NOTE: uncommitted changes are not checked, only HEAD $head"
fi

work="$repo/build/fresh-debian"
mkdir -p "$work/logs"

root=""          # the chroot of the release being checked
mounted=()       # mount points inside it, in the order they were mounted

# Ends what still runs inside the chroot (a test's Xvfb, say), then unmounts
# everything in reverse order. Safe to call twice.
release_chroot() {
    [ -n "$root" ] || return 0
    local proc
    for proc in /proc/[0-9]*; do
        if [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ]; then kill -KILL "${proc#/proc/}" 2>/dev/null || true; fi
    done
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
    done
    mounted=()
}
trap release_chroot EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mount_in() {
    local target="$root$1"
    shift
    mount "$@" "$target"
    mounted+=("$target")
}

mount_chroot() {
    mount_in /proc -t proc proc
    mount_in /sys -t sysfs sysfs
    mount_in /dev --bind /dev
    # NOTE: where / is a shared mount, a mount below this bind would show up in
    # the machine's own /dev as well.
    mount --make-private "$root/dev"
    mount_in /dev/pts --bind /dev/pts
    mount_in /dev/shm -t tmpfs -o mode=1777 shm
    mount_in /tmp -t tmpfs -o mode=1777 tmp
}

# The certificates node must trust on this machine's network (a network that
# answers https through a proxy of its own names them in NODE_EXTRA_CA_CERTS):
# the fresh system is a fresh Debian on the same network, so npm inside it gets
# them too. Nothing else of the machine goes in.
host_ca=""
if [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f "$NODE_EXTRA_CA_CERTS" ]; then
    host_ca=/etc/ssl/certs/wimbo-check-host-ca.crt
fi

# A chroot command in a clean environment, as a user who just entered it.
in_chroot() {
    chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb ${host_ca:+NODE_EXTRA_CA_CERTS=$host_ca} \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -c "$1"
}

# Removes a chroot left by an earlier run, first unmounting what a killed run
# left mounted there; --one-file-system never follows a mount that survived.
remove_tree() {
    local target
    for target in $(findmnt -rn -o TARGET | grep "^$1/" | sort -r); do umount -l "$target" || true; done
    if [ -d "$1" ]; then rm -rf --one-file-system "$1"; fi
}

now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.0f", b - a }'; }

summary=()
failed=0
result=""   # check_release's verdict: "" when all passed

fail() {
    result="FAILED: $1 (the system is left in $root)"
    echo "[$release] $result"
}

check_release() {
    release=$1
    result=""
    local tarball="$work/$release.tar" log="$work/logs/$release"
    local t phase_system phase_run phase_test
    root=$(mktemp -d /var/tmp/wimbo-fresh-"$release"-XXXXXX)
    chmod 755 "$root"

    t=$(now)
    if [ "$refresh" = 1 ] || [ ! -f "$tarball" ]; then
        echo "[$release] debootstrap from $mirror"
        if ! debootstrap --variant=minbase --include=git,ca-certificates "$release" "$root" "$mirror" \
            >"$log-debootstrap.log" 2>&1; then
            tail -n 30 "$log-debootstrap.log"
            fail "debootstrap"
            return 0
        fi
        rm -f "$root"/var/cache/apt/archives/*.deb
        tar --numeric-owner -C "$root" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
    else
        echo "[$release] minimal system from $tarball"
        tar --numeric-owner -C "$root" -xpf "$tarball"
    fi
    phase_system=$(seconds_since "$t")
    echo "[$release] minimal system ready in ${phase_system} s ($(in_chroot 'dpkg-query -W | wc -l') packages)"

    cp /etc/resolv.conf "$root/etc/resolv.conf"
    [ -n "$host_ca" ] && cp "$NODE_EXTRA_CA_CERTS" "$root$host_ca"
    mount_chroot
    git clone -q "file://$repo" "$root/root/wimbo-dash"
    git -C "$root/root/wimbo-dash" checkout -q --detach "$head"
    if [ "$web" = 1 ]; then
        check_web "$phase_system"
        return 0
    fi

    # ./run.sh: installs, builds only the game, which then refuses for the
    # missing display with exit 1 and one line on standard error.
    t=$(now)
    local code=0
    in_chroot 'cd /root/wimbo-dash && ./run.sh --stage=3' >"$log-run.out" 2>"$log-run.err" || code=$?
    phase_run=$(seconds_since "$t")
    local after_run
    after_run=$(in_chroot 'dpkg-query -W | wc -l')
    local refusal
    refusal=$(tail -n 1 "$log-run.err")
    echo "[$release] ./run.sh: exit $code after ${phase_run} s ($after_run packages then): $refusal"
    grep '^Installing' "$log-run.out" | sed "s/^/[$release]   run.sh: /" || true
    if [ "$code" != 1 ] || ! [[ "$refusal" =~ ^wimbo-dash:\ .*display ]] ||
        [ ! -x "$root/root/wimbo-dash/build/wimbo-dash" ] || [ -e "$root/root/wimbo-dash/build/wimbo-tests" ]; then
        cat "$log-run.out" "$log-run.err"
        fail "./run.sh should build only the game, which then refuses for want of a display"
        release_chroot
        return 0
    fi

    # NOTE: an if, not &&: a failed check must not end the script (set -e).
    if run_tests "./test.sh" "$log"; then
        summary+=("$release: system ${phase_system} s, first ./run.sh ${phase_run} s, ./test.sh ${phase_test} s, $(wc -l <"$log-packages.txt") packages in the end")
    fi
}

# run_tests COMMAND LOG: the test command in the system, timed into phase_test;
# then the system is released, and removed when the command passed. False (with
# the verdict) when it failed.
run_tests() {
    local command=$1 log=$2 t code=0
    t=$(now)
    in_chroot "cd /root/wimbo-dash && $command" >"$log-test.log" 2>&1 || code=$?
    phase_test=$(seconds_since "$t")
    grep '^Installing' "$log-test.log" | sed "s|^|[$release]   $command: |" || true
    grep -E 'tests passed|tests failed|^[0-9]+ passed, [0-9]+ failed' "$log-test.log" | sed "s/^/[$release]   /" || true
    echo "[$release] $command: exit $code after ${phase_test} s"
    in_chroot 'dpkg-query -W -f "\${Package} \${Version}\n"' >"$log-packages.txt"
    release_chroot
    if [ "$code" != 0 ]; then
        tail -n 150 "$log-test.log"
        fail "$command"
        return 1
    fi
    remove_tree "$root"
}

# The browser's game on the prepared system: ./run.sh --web must build the site
# and serve it (the page it names answers with the game's canvas; a deadline
# only bounds a failure), then ./test.sh --web must pass.
check_web() {
    local phase_system=$1 log="$work/logs/$release-web" t phase_run url=""
    t=$(now)
    # Any free port: the machine's own servers may hold 8000.
    in_chroot 'cd /root/wimbo-dash && exec ./run.sh --web --port 0' >"$log-run.log" 2>&1 &
    local server=$!
    local deadline=$((SECONDS + 3600))
    while [ $SECONDS -lt $deadline ] && kill -0 "$server" 2>/dev/null; do
        url=$(grep -o -m 1 'http://localhost:[0-9]*' "$log-run.log" || true)
        [ -n "$url" ] && break
        sleep 1
    done
    phase_run=$(seconds_since "$t")
    local page=1
    if [ -n "$url" ]; then
        # The page from the server inside the system, read by its own node. NOTE:
        # the server listens on 127.0.0.1, and node 18 (Debian 12's) tries only the
        # first address of localhost, which may be ::1.
        url=${url/localhost/127.0.0.1}
        in_chroot "node -e 'fetch(\"$url/\").then(r => r.text()).then(t => process.exit(/<canvas/.test(t) ? 0 : 1), () => process.exit(1))'" &&
            page=0
    fi
    echo "[$release] ./run.sh --web: ${url:-no address} after ${phase_run} s; page with the canvas: $([ $page = 0 ] && echo yes || echo no)"
    grep '^Installing' "$log-run.log" | sed "s/^/[$release]   run.sh --web: /" || true
    # Ends the server with everything else still running in the system.
    local proc
    for proc in /proc/[0-9]*; do
        if [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ]; then kill -TERM "${proc#/proc/}" 2>/dev/null || true; fi
    done
    wait "$server" 2>/dev/null || true
    if [ "$page" != 0 ] || [ ! -f "$root/root/wimbo-dash/build-web/site/index.html" ]; then
        tail -n 60 "$log-run.log"
        fail "./run.sh --web should build the site and serve the game's page"
        release_chroot
        return 0
    fi

    # NOTE: an if, not &&: a failed check must not end the script (set -e).
    if run_tests "./test.sh --web" "$log"; then
        summary+=("$release: system ${phase_system} s, first ./run.sh --web to its page ${phase_run} s, ./test.sh --web ${phase_test} s, $(wc -l <"$log-packages.txt") packages in the end")
    fi
}

start=$(now)
for release in "${releases[@]}"; do
    check_release "$release"
    if [ -n "$result" ]; then
        failed=1
        summary+=("$release: $result (logs in $work/logs)")
    fi
done
echo "fresh-debian-check of $head:"
for line in "${summary[@]}"; do echo "  $line"; done
echo "  total $(seconds_since "$start") s"
exit "$failed"
}
