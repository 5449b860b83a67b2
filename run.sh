#!/usr/bin/env bash
# Builds vesk and starts it in the directory this is called from:
#   /path/to/vesk/run.sh [file specifications]
# The first run installs what is missing and builds everything; its
# progress shows on one line, which is cleared again, so that vesk finds the
# prompt on the row above the cursor.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${VESK_RUN_BUILD_DIR:-$here/build}"
. "$here/scripts/ensure-packages.sh"
# Missing packages are installed on the same one line as the build.
install_step=one_line_step
ensure_packages cmake:cmake g++:g++ make:make /usr/include/term.h:libncurses-dev pkg-config:pkgconf
ensure_dos_toolchain

one_line_step cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
one_line_step cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target vesk vesk-mod vesk-image
exec "$build/vesk" "$@"
