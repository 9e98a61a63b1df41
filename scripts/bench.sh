#!/usr/bin/env bash
# Builds the benchmarks (bench/*) and runs each of them.
# Usage: scripts/bench.sh [name-substring] [benchmark arguments...]
#   scripts/bench.sh              runs every benchmark executable
#   scripts/bench.sh math         runs bench_math only
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
filter="${1:-}"
[ $# -gt 0 ] && shift

"$root/scripts/deps.sh"
# Make sure the benchmarks are part of the configured build (the option may be cached off).
if [ -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -DROOK_BENCH=ON >/dev/null
fi
"$root/scripts/build.sh"

found=0
for exe in "$build"/bench/*/bench_*; do
  [ -x "$exe" ] || continue
  case "$(basename "$exe")" in *"$filter"*) ;; *) continue ;; esac
  found=1
  echo "== $(basename "$exe")"
  "$exe" "$@"
done
if [ "$found" = 0 ]; then
  echo "bench: no benchmark matches '${filter}'" >&2
  exit 1
fi
