#!/usr/bin/env bash
# Checks that a game's own CMake project can take rook as a subdirectory: configures the small
# project in tests/embed/, builds it (unoptimised, the quickest build) and runs it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-embed"
rm -rf "$build"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root/tests/embed" -B "$build" -G Ninja -DROOK_DIR="$root" "${launcher[@]}" >/dev/null
cmake --build "$build" -j "${ROOK_JOBS:-$(nproc)}" --target embedded_game
"$build/embedded_game"
