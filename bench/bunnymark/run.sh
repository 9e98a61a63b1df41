#!/usr/bin/env bash
# Bunnymark: rook with the sprites moved from C++ and from a script (through the bindings),
# against LOVE 11 running the same workload in Lua, in one run. Every sprite stays wholly inside
# the window, so no implementation has triangles for the driver to clip. rook draws with
# OpenGL ES 2 on a headless surface; LOVE draws with OpenGL ES too where the driver allows, in an
# X11 window under Xvfb.
# Usage: bench/bunnymark/run.sh [COUNTS...]   (default: 1000 10000 50000)
#
# Installs what it needs (love, xvfb, xauth, valgrind), builds the bunnymark, then prints for
# each count and implementation:
#   - instructions per sprite per frame of the main thread (callgrind), split into update, engine
#     draw and driver. Each figure is a difference between two runs that differ only in the
#     number of frames, divided by sprites x frames, so start-up and loading cancel out.
#       update:      the motion alone, from runs that move the sprites without drawing;
#       driver:      everything the main thread executes inside calls into the GL and EGL/GLX
#                    libraries (Mesa and the glvnd dispatch in front of it), with what those
#                    run on their way: C library, X11 for a window's swap, generated vertex code;
#       engine draw: the rest of a drawn frame (scene walk, batching, the windowing layer).
#     Each callgrind run is made ROOK_BUNNY_GRIND_REPEATS times (default 2) and the one with the
#     fewest instructions counts: a script compiler may, at random, compile a loop again or late
#     in one run, adding tens of millions of instructions to it alone. Where the repeats of a
#     run still differ by more than ROOK_BUNNY_SPREAD instructions per sprite per frame (default
#     20), a note under the count's rows names the run: then every repeat may have been hit, and
#     the figures made from it are not to be trusted (more repeats, or another try, settle it).
#     The callgrind runs set LP_NO_RAST: llvmpipe bins the triangles as always but does not
#     rasterise them, so pixel work (fill-bound, equal for everyone) is in no figure. They also
#     switch Mesa's shader cache off, so that both runs of a pair compile the same shaders
#     (with the cache, one may find them cached and the other not, which no difference cancels).
#   - main-thread CPU time per frame and per sprite, minor page faults of the whole process per
#     frame (the driver's threads included), draw calls per frame, peak resident memory, resident
#     memory after the 100th measured frame and at the end, fps (for information only, never
#     compared: the software rasteriser is fill-bound), the checksum of the final positions (the
#     same in every row of a count: all run the same motion), and each figure's ratio to LOVE's.
#   The timed runs go in ROOK_BUNNY_ROUNDS rounds (default 3), each running every implementation
#   once in turn; the CPU time printed is the lowest of the rounds, so that a machine busy with
#   other work slows every implementation alike and disturbs the figure least. Memory, faults,
#   fps and the checksum come from the first round. At the count 10000 the first round lasts
#   ROOK_BUNNY_MEMORY_FRAMES (default 1000) frames, so that resident memory at frame 100 and at
#   the end shows whether it stays flat.
#   Last, the cost per sprite at each count relative to the smallest: 1.00 is linear growth.
# ROOK_BUNNY_FRAMES (default 300), ROOK_BUNNY_GRIND_FRAMES (default 10) and ROOK_BUNNY_WARMUP
# (default 60: frames run before any measure, one second, for the script compilers and the
# memory allocators to settle) set the frame counts. The callgrind runs go ROOK_JOBS at a time (default 4), side by side.
# glibc's heap trimming is off (MALLOC_TRIM_THRESHOLD_) everywhere, for every implementation.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
here="$root/bench/bunnymark"
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(1000 10000 50000)
frames="${ROOK_BUNNY_FRAMES:-300}"
memoryFrames="${ROOK_BUNNY_MEMORY_FRAMES:-1000}"
grind="${ROOK_BUNNY_GRIND_FRAMES:-10}"
rounds="${ROOK_BUNNY_ROUNDS:-3}"
repeats="${ROOK_BUNNY_GRIND_REPEATS:-2}"
spreadLimit="${ROOK_BUNNY_SPREAD:-20}"
warmup="${ROOK_BUNNY_WARMUP:-60}"
jobs="${ROOK_JOBS:-4}"
impls=(rook-c++ rook-lua love)

need=()
for p in love xvfb xauth valgrind; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if ((${#need[@]})); then
  SUDO=""; [ "$(id -u)" != 0 ] && SUDO=sudo
  $SUDO apt-get update -qq || true
  $SUDO DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
"$root/scripts/build.sh" >/dev/null
bunny="$root/build/bench/bunnymark/bunnymark"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

export MALLOC_TRIM_THRESHOLD_=$((1 << 30))
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe

# One Xvfb for every LOVE run: LOVE draws into an X11 window with OpenGL ES, as rook draws with
# OpenGL ES, where the driver gives it such a context (else with desktop GL, as the header line
# then says). Its headless surface (SDL's off-screen video driver) is not used: presenting to it
# never flushes the driver's queued work, so every frame's work piles up in memory.
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
loveRendererWith() {
  env DISPLAY="$display" "$@" timeout 60 love "$here/love" --count 1 --frames 1 --warmup 0 2>/dev/null |
    sed -n 's/.* renderer=\([^ ]*\).*/\1/p' || true
}
loveEnv=(DISPLAY="$display" LOVE_GRAPHICS_USE_OPENGLES=1)
loveRenderer="$(loveRendererWith LOVE_GRAPHICS_USE_OPENGLES=1)"
if [ "$loveRenderer" != OpenGLES ]; then
  loveEnv=(DISPLAY="$display")
  loveRenderer="$(loveRendererWith)"
fi
echo "rook draws with OpenGL ES 2 on a headless surface; LOVE with $loveRenderer in an X11 window"

# run IMPL COUNT FRAMES MODE [wrapper...]: the key=value line of one run.
run() {
  local impl=$1 count=$2 n=$3 mode=$4
  shift 4
  local args=(--count "$count" --frames "$n" --warmup "$warmup" --mode "$mode")
  case "$impl" in
    rook-c++) "$@" "$bunny" "${args[@]}" ;;
    rook-lua) "$@" "$bunny" "${args[@]}" --lua "$here/lua/bunnymark.lua" ;;
    love) env "${loveEnv[@]}" "$@" love "$here/love" "${args[@]}" ;;
  esac
}

# grind IMPL COUNT FRAMES MODE REPEAT: writes "total driver" of the main thread of one run to a
# file.
grind() {
  local out="$work/cg.$1.$2.$3.$4.$5"
  LP_NO_RAST=1 MESA_SHADER_CACHE_DISABLE=true run "$1" "$2" "$3" "$4" valgrind --tool=callgrind --separate-threads=yes \
    --callgrind-out-file="$out" >/dev/null 2>&1 || true
  python3 "$here/split.py" "$out-01" >"$out.split"
  rm -f "$out"-*
}

# lowest IMPL COUNT FRAMES MODE: "total driver" of the repeat with the fewest instructions.
lowest() {
  sort -n "$work/cg.$1.$2.$3.$4".*.split | head -1
}

# spread IMPL COUNT FRAMES MODE: how far the repeats of a run lie apart, in instructions per
# sprite per frame of a figure.
spread() {
  local range
  range=$(sort -n "$work/cg.$1.$2.$3.$4".*.split | awk 'NR == 1 { low = $1 } { high = $1 } END { print high - low }')
  echo $((range / ($2 * grind)))
}

value() { sed -n "s/.* $1=\([^ ]*\).*/\1/p"; }

printf '%-9s %6s | %6s %6s %6s %6s | %7s %6s %6s %5s %6s %6s %6s %6s | %s\n' impl count update draw driver total \
  cpu_ms us_spr faults calls rss_mb at100 at_end fps checksum
declare -A per
for count in "${counts[@]}"; do
  # The callgrind runs count instructions, not time: they run side by side, one per core.
  pids=()
  for impl in "${impls[@]}"; do
    for mode in full update; do
      for n in $((2 * grind)) "$grind"; do
        for repeat in $(seq "$repeats"); do
          if ((${#pids[@]} >= jobs)); then
            wait "${pids[0]}"
            pids=("${pids[@]:1}")
          fi
          grind "$impl" "$count" "$n" "$mode" "$repeat" &
          pids+=($!)
        done
      done
    done
  done
  wait "${pids[@]}"
  declare -A timed best
  for round in $(seq "$rounds"); do
    n=$frames
    [ "$count" -eq 10000 ] && [ "$round" -eq 1 ] && n=$memoryFrames
    for impl in "${impls[@]}"; do
      out="$(run "$impl" "$count" "$n" full)"
      [ "$round" -eq 1 ] && timed[$impl]=$out
      cpu=$(value cpu_ms_per_frame <<<"$out")
      if [ -z "${best[$impl]:-}" ] || python3 -c "import sys; sys.exit(not float(sys.argv[1]) < float(sys.argv[2]))" \
        "$cpu" "${best[$impl]}"; then
        best[$impl]=$cpu
      fi
    done
  done
  declare -A line
  notes=()
  for impl in "${impls[@]}"; do
    for mode in full update; do
      for n in $((2 * grind)) "$grind"; do
        apart=$(spread "$impl" "$count" "$n" "$mode")
        ((apart > spreadLimit)) &&
          notes+=("note: the $repeats repeats of $impl at $count sprites, $mode, $n frames differ by $apart instructions per sprite per frame")
      done
    done
    read -r allLong driverLong < <(lowest "$impl" "$count" $((2 * grind)) full)
    read -r allShort driverShort < <(lowest "$impl" "$count" "$grind" full)
    read -r updLong _ < <(lowest "$impl" "$count" $((2 * grind)) update)
    read -r updShort _ < <(lowest "$impl" "$count" "$grind" update)
    sprites=$((count * grind))
    update=$(((updLong - updShort) / sprites))
    driver=$(((driverLong - driverShort) / sprites))
    total=$(((allLong - allShort) / sprites))
    draw=$((total - update - driver))
    per[$impl.$count]=$total
    cpu=${best[$impl]}
    perSprite=$(python3 -c "import sys; print('%.3f' % (float(sys.argv[1]) * 1000 / int(sys.argv[2])))" "$cpu" "$count")
    faults=$(value faults_per_frame <<<"${timed[$impl]}")
    calls=$(value draw_calls_per_frame <<<"${timed[$impl]}")
    rss=$(value peak_rss_mb <<<"${timed[$impl]}")
    at100=$(value rss_mb_at_100 <<<"${timed[$impl]}")
    atEnd=$(value rss_mb_at_end <<<"${timed[$impl]}")
    fps=$(value fps <<<"${timed[$impl]}")
    sum=$(value checksum <<<"${timed[$impl]}")
    line[$impl]="$update $draw $driver $total $cpu $perSprite $faults $calls $rss"
    printf '%-9s %6d | %6d %6d %6d %6d | %7s %6s %6s %5s %6s %6s %6s %6s | %s\n' "$impl" "$count" "$update" "$draw" \
      "$driver" "$total" "$cpu" "$perSprite" "$faults" "$calls" "$rss" "$at100" "$atEnd" "$fps" "$sum"
  done
  for impl in rook-c++ rook-lua; do
    python3 - "$impl" "$count" ${line[$impl]} ${line[love]} <<'PY'
import sys
impl, count = sys.argv[1], int(sys.argv[2])
r = [float(v) for v in sys.argv[3:12]]
l = [float(v) for v in sys.argv[12:21]]
ratio = lambda a, b: "%.2f" % (a / b) if b else "-"
# Faults have no ratio: the peer may take none.
print("%-9s %6d | %6s %6s %6s %6s | %7s %6s %6s %5s %6s" % (
    impl[5:] + "/love", count, ratio(r[0], l[0]), ratio(r[1], l[1]), ratio(r[2], l[2]), ratio(r[3], l[3]),
    ratio(r[4], l[4]), ratio(r[5], l[5]), "", ratio(r[7], l[7]), ratio(r[8], l[8])))
PY
  done
  for note in "${notes[@]+"${notes[@]}"}"; do
    echo "$note"
  done
  unset line timed best
done

# Linearity: instructions per sprite per frame at each count, relative to the first count.
if ((${#counts[@]} > 1)); then
  echo
  for impl in "${impls[@]}"; do
    base=${per[$impl.${counts[0]}]}
    printf 'per-sprite cost relative to %d sprites, %-8s:' "${counts[0]}" "$impl"
    for count in "${counts[@]}"; do
      python3 -c "import sys; print(' %d: %.2f' % (int(sys.argv[1]), int(sys.argv[2]) / max(1, int(sys.argv[3]))), end='')" \
        "$count" "${per[$impl.$count]}" "$base"
    done
    echo
  done
fi
