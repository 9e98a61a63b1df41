#!/usr/bin/env bash
# Configures and builds rook: everything, or only the named targets and what they need
# (scripts/run.sh builds rook-client alone). Ninja shows its progress.
# Usage: scripts/build.sh [asan] [TARGET...]   (build dir: build/ or build-asan/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
extra=()
if [ "${1:-}" = asan ]; then
  shift
  build="$root/build-asan"
  extra+=(-DROOK_SANITIZE=ON)
fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done

# Share the compiler cache between checkouts at different paths.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"
# Precompiled headers are cacheable only with these relaxations (the header's time stamps and
# __DATE__/__TIME__ do not enter the result).
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}"
fi
# ROOK_JOBS limits parallel compile jobs (default: one per core).
cmake --build "$build" -j "${ROOK_JOBS:-$(nproc)}" "${targets[@]+"${targets[@]}"}" -- -k 0
