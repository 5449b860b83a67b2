#!/usr/bin/env bash
# Builds vesk and starts it in the directory this is called from:
#   /path/to/vesk/run.sh [file specifications]
# The first run builds everything (about a minute); its progress shows on
# one line, which is cleared again, so that vesk finds the prompt on the
# row above the cursor.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${VESK_RUN_BUILD_DIR:-$here/build}"
. "$here/scripts/ensure-packages.sh"
ensure_packages cmake:cmake g++:g++ make:make /usr/include/term.h:libncurses-dev pkg-config:pkgconf
ensure_dos_toolchain

log=$(mktemp "${TMPDIR:-/tmp}/vesk-build-XXXXXX")
trap 'rm -f "$log"' EXIT

# Each line of a step's output over the one before, cut to the terminal's
# width; the whole output only when the step fails.
step() {
    local status=0 width line
    width=$(tput cols 2>/dev/null || echo 80)
    if [ -t 2 ]; then
        "$@" 2>&1 | tee "$log" | while IFS= read -r line; do
            printf '\r\033[K%s' "${line:0:$((width - 1))}" >&2
        done || status=$?
        printf '\r\033[K' >&2
    else
        "$@" >"$log" 2>&1 || status=$?
    fi
    if [ "$status" -ne 0 ]; then
        cat "$log" >&2
        exit "$status"
    fi
}

step cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
step cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target vesk vesk-mod vesk-image
# exec ends the shell without its EXIT trap: the log goes first.
rm -f "$log"
trap - EXIT
exec "$build/vesk" "$@"
