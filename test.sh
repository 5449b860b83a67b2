#!/usr/bin/env bash
# Builds vesk and runs every test: the logic in-process, the POSIX backend,
# the real programs end to end in tmux, the DOS programs in DOSBox; then the
# unit tests again under the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/ensure-packages.sh
ensure_packages cmake:cmake g++:g++ make:make /usr/include/gtest/gtest.h:libgtest-dev \
    tmux:tmux python3:python3 mandoc:mandoc man:man-db dpkg-shlibdeps:dpkg-dev file:file \
    /usr/include/term.h:libncurses-dev bash:bash zsh:zsh ksh:ksh /bin/busybox:busybox fish:fish \
    /usr/lib/python3/dist-packages/PIL:python3-pil \
    /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf:fonts-dejavu-core \
    /usr/include/x86_64-linux-gnu/gnu/stubs-32.h:g++-multilib dosbox:dosbox

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_TESTS=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVESK_SANITIZE=ON -DVESK_TESTS=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
