#!/usr/bin/env bash
# Checks that every header of the libraries compiles on its own, without the precompiled header:
# configures build-headers/ with clang, -DROOK_PCH=OFF and -DROOK_HEADER_CHECK=ON, and builds
# the target rook_header_check (cmake/Rook.cmake), which compiles each header as the only
# include of a source file. A header that uses what it does not include fails here even when
# the precompiled header or the includes before it hide that in the ordinary builds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-headers"
if ! command -v clang++ >/dev/null; then
  echo "header-check: needs clang: scripts/deps.sh asan installs it" >&2
  exit 1
fi
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DROOK_PCH=OFF -DROOK_HEADER_CHECK=ON -DROOK_BUILD_TESTS=OFF \
    -DROOK_BUILD_CLIENT=OFF >/dev/null
fi
cmake --build "$build" -j "${ROOK_JOBS:-$(nproc)}" --target rook_header_check -- -k 0
