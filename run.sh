#!/usr/bin/env bash
# Builds vesk and starts it in the directory this is called from:
#   /path/to/vesk/run.sh [file specifications]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts/ensure-packages.sh"
ensure_packages cmake:cmake g++:g++ make:make /usr/include/term.h:libncurses-dev pkg-config:pkgconf \
    /usr/include/x86_64-linux-gnu/gnu/stubs-32.h:g++-multilib
cmake --preset default -S "$here" >/dev/null
cmake --build "$here/build" -j "$(nproc 2>/dev/null || echo 2)" --target vesk vesk-mod vesk-image >/dev/null
exec "$here/build/vesk" "$@"
