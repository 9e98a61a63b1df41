#!/usr/bin/env bash
# Drives the fuzz entry points (tests/fuzz/FuzzTargets.h) with libFuzzer. The driver rook_fuzz is
# part of the sanitizer build (build-asan/, clang with AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer's coverage instrumentation: scripts/build.sh asan); this builds only the driver
# and what it links when they are not up to date, with ninja's progress on the terminal.
# Usage: scripts/fuzz.sh NAME SECONDS [more libFuzzer options]
#        scripts/fuzz.sh build             only the build
#        scripts/fuzz.sh list              the entry points, one a line (no build needed)
#        scripts/fuzz.sh smoke SECONDS     every entry point SECONDS on its seeds; fails on a crash
# NAME runs from the committed seeds in tests/fuzz/corpus/NAME; inputs it finds go to
# build-asan/fuzz/corpus/NAME, crashing inputs to build-asan/fuzz/artifacts/NAME/. A crash found
# is fixed and its input committed under tests/fuzz/corpus/NAME/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage="usage: scripts/fuzz.sh NAME SECONDS | build | list | smoke SECONDS"
name="${1:?$usage}"
build="$root/build-asan"
binary="$build/tests/fuzz/rook_fuzz"
seeds="$root/tests/fuzz/corpus"

# The entry points are the folders of the seed corpus: each holds the seeds of the driver's entry
# of its name (FuzzTargets.cpp). The replay test and the smoke run check that the two agree.
corpus_entries() { for dir in "$seeds"/*/; do basename "$dir"; done; }
case "$name" in
list)
  corpus_entries
  exit 0
  ;;
build) ;;
smoke) : "${2:?$usage}" ;;
*)
  if [ ! -d "$seeds/$name" ]; then
    echo "fuzz: no entry point $name (scripts/fuzz.sh list names them)" >&2; exit 2
  fi
  : "${2:?$usage}"
  ;;
esac

# clang and libFuzzer come with the sanitizer build's packages.
"$root/scripts/deps.sh" asan
"$root/scripts/build.sh" asan rook_fuzz

# Decoders refuse sizes above their limit; an allocation the sanitizer cannot serve returns
# null (handled as a failure) instead of ending the run.
export ASAN_OPTIONS="allocator_may_return_null=1:detect_leaks=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# fuzz NAME SECONDS CORPUS-DIR [options]: one libFuzzer run from the committed seeds.
fuzz() {
  local entry="$1" seconds="$2" work="$3"; shift 3
  local artifacts="$build/fuzz/artifacts/$entry"
  mkdir -p "$work" "$artifacts"
  ROOK_FUZZ_TARGET="$entry" "$binary" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=30 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" "$work" "$seeds/$entry"
}

case "$name" in
build)
  ;;
smoke)
  seconds="${2:?$usage}"
  # The driver's table and the corpus folders name the same entry points.
  driver_entries="$(ROOK_FUZZ_LIST=1 "$binary" -runs=0)"
  if [ "$(sort <<<"$driver_entries")" != "$(corpus_entries | sort)" ]; then
    echo "fuzz: the driver's entry points and the folders of tests/fuzz/corpus differ (< driver, > corpus):"
    diff <(sort <<<"$driver_entries") <(corpus_entries | sort) | grep '^[<>]' || true
    exit 1
  fi
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  failed=()
  count=0
  for entry in $driver_entries; do
    count=$((count + 1))
    if fuzz "$entry" "$seconds" "$scratch/$entry" >"$scratch/$entry.log" 2>&1; then
      echo "fuzz: $entry: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$entry.log" |
        awk '{ print $2 }') runs"
    else
      failed+=("$entry")
      echo "fuzz: $entry FAILED (crashing input in $build/fuzz/artifacts/$entry/):"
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
  fuzz "$name" "$seconds" "$build/fuzz/corpus/$name" "${exec_args[@]+"${exec_args[@]}"}"
  ;;
esac
