#!/usr/bin/env bash
# Drives the fuzz entry points (tests/fuzz/FuzzTargets.h) with libFuzzer, built with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/ (ROOK_FUZZ_BUILD_DIR elsewhere).
# Builds only the driver and the libraries its entry points need, through ccache.
# Usage: scripts/fuzz.sh NAME SECONDS [more libFuzzer options]
#        scripts/fuzz.sh build             only the build
#        scripts/fuzz.sh list              the entry points, one a line
#        scripts/fuzz.sh smoke SECONDS     every entry point SECONDS on its seeds; fails on a crash
# NAME runs from the committed seeds in tests/fuzz/corpus/NAME; inputs it finds go to
# build-fuzz/corpus/NAME, crashing inputs to build-fuzz/artifacts/NAME/. A crash found is fixed
# and its input committed under tests/fuzz/corpus/NAME/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage="usage: scripts/fuzz.sh NAME SECONDS | build | list | smoke SECONDS"
name="${1:?$usage}"
build="${ROOK_FUZZ_BUILD_DIR:-$root/build-fuzz}"

# clang and libFuzzer come with the fuzz set of the packages.
"$root/scripts/deps.sh" fuzz

# The compiler cache as scripts/build.sh sets it up.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DROOK_SANITIZE=ON -DROOK_LIBFUZZER=ON \
    "-DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DFUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION" \
    "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DFUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION" >/dev/null
fi
# ROOK_JOBS limits parallel compile jobs (default: one per core). The log is shown when it fails.
if ! cmake --build "$build" --target rook_fuzz -j "${ROOK_JOBS:-$(nproc)}" >"$build/fuzz-build.log" 2>&1; then
  grep -E -A12 "error|FAILED" "$build/fuzz-build.log" | head -80
  echo "fuzz: the build failed (log: $build/fuzz-build.log)"; exit 1
fi
binary="$build/tests/fuzz/rook_fuzz"

# Decoders refuse sizes above their limit; an allocation the sanitizer cannot serve returns
# null (handled as a failure) instead of ending the run.
export ASAN_OPTIONS="allocator_may_return_null=1:detect_leaks=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

entries() { ROOK_FUZZ_LIST=1 "$binary" -runs=0; }

# fuzz NAME SECONDS CORPUS-DIR [options]: one libFuzzer run from the committed seeds.
fuzz() {
  local entry="$1" seconds="$2" work="$3"; shift 3
  local artifacts="$build/artifacts/$entry"
  mkdir -p "$work" "$artifacts"
  ROOK_FUZZ_TARGET="$entry" "$binary" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=30 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" "$work" "$root/tests/fuzz/corpus/$entry"
}

case "$name" in
build)
  ;;
list)
  entries
  ;;
smoke)
  seconds="${2:?$usage}"
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  failed=()
  count=0
  for entry in $(entries); do
    count=$((count + 1))
    if fuzz "$entry" "$seconds" "$scratch/$entry" >"$scratch/$entry.log" 2>&1; then
      echo "fuzz: $entry: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$entry.log" |
        awk '{ print $2 }') runs"
    else
      failed+=("$entry")
      echo "fuzz: $entry FAILED (crashing input in $build/artifacts/$entry/):"
      tail -40 "$scratch/$entry.log"
    fi
  done
  if ((count == 0)); then
    echo "fuzz: the driver lists no entry points"; exit 1
  fi
  if ((${#failed[@]})); then
    echo "fuzz: ${#failed[@]} of $count entry points failed: ${failed[*]}"; exit 1
  fi
  echo "fuzz: all $count entry points ran ${seconds} s each without a failure"
  ;;
*)
  seconds="${2:?$usage}"
  shift 2
  exec_args=("$@")
  fuzz "$name" "$seconds" "$build/corpus/$name" "${exec_args[@]+"${exec_args[@]}"}"
  ;;
esac
