#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
# Usage: scripts/test.sh [asan] [ctest arguments...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
variant=""
if [ "${1:-}" = asan ]; then variant=asan; shift; fi

# The sanitizer build is made with clang (scripts/build.sh).
"$root/scripts/deps.sh" $variant
"$root/scripts/build.sh" $variant

build="$root/build"
[ "$variant" = asan ] && build="$root/build-asan"
if [ "$variant" = asan ]; then
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
jobs="${ROOK_JOBS:-$(nproc)}"
cd "$build"
# A pattern that selects no test is an error, not a pass.
ctest --output-on-failure --no-tests=error -j "$jobs" "$@"
