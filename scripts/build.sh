#!/usr/bin/env bash
# Configures and builds rook: everything, or only the named targets and what they need
# (scripts/run.sh builds rook-client alone). Ninja shows its progress.
# Usage: scripts/build.sh [asan] [TARGET...]   (build dir: build/ or build-asan/)
# build/ is compiled with the system compiler (GCC). build-asan/ is the sanitizer build, with
# clang (scripts/deps.sh asan installs it): the address and undefined-behaviour sanitizers
# everywhere, libFuzzer's coverage instrumentation in the libraries, and the libFuzzer driver
# rook_fuzz; scripts/test.sh asan and scripts/fuzz.sh both use it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
configure=()
if [ "${1:-}" = asan ]; then
  shift
  build="$root/build-asan"
  if ! command -v clang++ >/dev/null; then
    echo "build: the sanitizer build needs clang and libFuzzer: scripts/deps.sh asan installs them" >&2
    exit 1
  fi
  configure+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DROOK_SANITIZE=ON -DROOK_LIBFUZZER=ON)
  # A folder configured otherwise (another compiler, or before the fuzzer joined this build) is
  # configured afresh: CMake keeps the compiler it first found.
  if [ -f "$build/CMakeCache.txt" ] && ! { grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$build/CMakeCache.txt" &&
      grep -q '^ROOK_LIBFUZZER:BOOL=ON$' "$build/CMakeCache.txt"; }; then
    echo "build: $build was configured with another compiler or without the fuzzer; configuring it afresh" >&2
    configure+=(--fresh)
    rm -f "$build/build.ninja"
  fi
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
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${configure[@]+"${configure[@]}"}"
fi
# ROOK_JOBS limits parallel compile jobs (default: one per core).
cmake --build "$build" -j "${ROOK_JOBS:-$(nproc)}" "${targets[@]+"${targets[@]}"}" -- -k 0
