#!/usr/bin/env bash
# Drives one fuzz entry point (tests/fuzz/FuzzTargets.h) with libFuzzer, built with clang
# under AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/.
# Usage: scripts/fuzz.sh NAME SECONDS [more libFuzzer options]
#   NAME: ImageData, TextureContainer, Tga, Inflate, Rkz, ZipFile (scripts/fuzz.sh list)
# Starts from the committed seeds in tests/fuzz/corpus/NAME; inputs it finds go to
# build-fuzz/corpus/NAME, crashing inputs to build-fuzz/artifacts/NAME/. A crash found is
# fixed and its input committed under tests/fuzz/corpus/NAME/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
name="${1:?usage: scripts/fuzz.sh NAME SECONDS}"
build="$root/build-fuzz"

# clang and libFuzzer are needed only here, not by the normal build.
need=()
for p in clang libfuzzer-14-dev libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if ((${#need[@]})); then
  SUDO=""; [ "$(id -u)" != 0 ] && SUDO=sudo
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
"$root/scripts/deps.sh"

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DROOK_SANITIZE=ON -DROOK_LIBFUZZER=ON \
    "-DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DFUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION" \
    "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DFUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION" >/dev/null
fi
cmake --build "$build" --target rook_fuzz -j "${ROOK_JOBS:-$(nproc)}" >/dev/null
binary="$build/tests/fuzz/rook_fuzz"

if [ "$name" = list ]; then
  ROOK_FUZZ_TARGET= "$binary" -runs=0 2>&1 | grep 'must name' || true
  exit 0
fi
seconds="${2:?usage: scripts/fuzz.sh NAME SECONDS}"
shift 2

work="$build/corpus/$name"
artifacts="$build/artifacts/$name"
mkdir -p "$work" "$artifacts"
export ROOK_FUZZ_TARGET="$name"
# Decoders refuse sizes above their limit; an allocation the sanitizer cannot serve returns
# null (handled as a failure) instead of ending the run.
export ASAN_OPTIONS="allocator_may_return_null=1:detect_leaks=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
exec "$binary" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=30 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$@" "$work" "$root/tests/fuzz/corpus/$name"
