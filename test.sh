#!/usr/bin/env bash
# Builds vesk and runs every test: the logic in-process, the POSIX backend,
# the real programs end to end in tmux, the DOS programs in DOSBox; then the
# unit tests again under the address and undefined-behaviour sanitizers; then
# the web page in Chromium and the Windows programs under wine.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/ensure-packages.sh
ensure_packages cmake:cmake g++:g++ make:make /usr/include/gtest/gtest.h:libgtest-dev \
    tmux:tmux python3:python3 mandoc:mandoc man:man-db dpkg-shlibdeps:dpkg-dev file:file \
    lintian:lintian /usr/include/term.h:libncurses-dev pkg-config:pkgconf \
    bash:bash zsh:zsh ksh:ksh /bin/busybox:busybox fish:fish setfacl:acl setfattr:attr \
    /usr/lib/python3/dist-packages/PIL:python3-pil /usr/lib/python3/dist-packages/unicorn:python3-unicorn \
    /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf:fonts-dejavu-core dosbox:dosbox \
    node:nodejs npm:npm chromium:chromium
# Debian 12's python3-unicorn imports distutils without depending on it;
# without it the emulator's tests would skip unseen.
if ! python3 -c 'import unicorn' >/dev/null 2>&1; then
    stdlib=$(python3 -c 'import sysconfig; print(sysconfig.get_path("stdlib"))')
    ensure_packages "$stdlib/distutils/sysconfig.py:python3-distutils"
fi
ensure_dos_toolchain

# The fuzz targets' compiler and runtime: installed where packages can be
# (CI); elsewhere the fuzzing is skipped without them.
# The runtime's path and package follow from what clang says of itself.
fuzzer_runtime="libclang_rt.fuzzer-$(uname -m).a"
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    ensure_packages clang++:clang
    clang_major=$(clang++ -dumpversion | cut -d. -f1)
    ensure_packages "$(clang++ -print-resource-dir)/lib/linux/$fuzzer_runtime:libclang-rt-$clang_major-dev"
fi

# The same steps a developer runs: cmake --workflow --preset default (or
# sanitize, or fuzz); CMakePresets.json holds them.
jobs=$(nproc 2>/dev/null || echo 2)
export CMAKE_BUILD_PARALLEL_LEVEL="$jobs" CTEST_PARALLEL_LEVEL="$jobs"
cmake --workflow --preset default
cmake --workflow --preset sanitize

# The Windows programs, cross-built with mingw-w64 and tested under wine
# where those install.
if ensure_windows_toolchain; then
    cmake --workflow --preset windows
else
    echo "mingw-w64 or 64-bit wine cannot be installed here: the Windows programs are not built"
fi

# The web page and its tests in a real browser, where node, npm and
# chromium are installed (npm ci needs the npm registry).
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1 &&
    command -v chromium >/dev/null 2>&1; then
    cmake -S . -B build-web -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_WEB=ON
    cmake --build build-web --target web-page
    ctest --test-dir build-web -R '^web[.]' --output-on-failure --no-tests=error
else
    echo "node, npm or chromium not found: the web page is not built or tested"
fi

# The fuzz targets, each for a bounded time, side by side; what they find
# new stays in build-fuzz/corpus for the next run.
fuzz_seconds=${VESK_FUZZ_SECONDS:-15}
if command -v clang++ >/dev/null 2>&1 &&
    [ -n "$(clang++ -print-file-name="$fuzzer_runtime" | grep /)" ]; then
    cmake --workflow --preset fuzz
    pids=()
    for target in key_decoder program; do
        mkdir -p "build-fuzz/corpus/$target"
        "build-fuzz/fuzz/vesk_fuzz_$target" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
            -artifact_prefix="$PWD/build-fuzz/crash-$target-" "$PWD/build-fuzz/corpus/$target" \
            "$PWD/fuzz/inputs/$target" >"build-fuzz/$target.log" 2>&1 &
        pids+=($!)
    done
    failed=0
    for i in 0 1; do
        target=$([ "$i" -eq 0 ] && echo key_decoder || echo program)
        if wait "${pids[$i]}"; then
            echo "fuzz $target: $(grep -E '^Done [0-9]+ runs' "build-fuzz/$target.log")"
        else
            echo "fuzz $target found a fault:" >&2
            tail -40 "build-fuzz/$target.log" >&2
            failed=1
        fi
    done
    [ "$failed" -eq 0 ]
else
    echo "clang++ or its fuzzer runtime not found: the fuzz targets are not run"
fi
