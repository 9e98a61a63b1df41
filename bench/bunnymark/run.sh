#!/usr/bin/env bash
# Bunnymark: rook (sprites moved from C++) against LOVE 11 (the same workload in Lua), in one run.
# Usage: bench/bunnymark/run.sh [COUNTS...]   (default: 1000 10000 50000)
#
# Installs what it needs (love, xvfb, valgrind), builds the bunnymark, then prints for each count:
#   - instructions per sprite per frame (callgrind), split into update, engine draw and driver.
#     Each figure is a difference between two runs that differ only in the number of frames,
#     so start-up and loading cancel out; "update" comes from runs that move the sprites without
#     drawing, "driver" is what Mesa's libraries execute themselves; llvmpipe's rasteriser (its
#     lp_rast functions and the shaders it compiles at run time) is pixel work and left out of
#     every figure; "engine draw" is the rest of a drawn frame.
#   - main-thread CPU time per frame, draw calls per frame, peak resident memory and the ratio of
#     each to LOVE's; fps for information only.
# ROOK_BUNNY_FRAMES (default 300) and ROOK_BUNNY_GRIND_FRAMES (default 10) set the frame counts.
# llvmpipe runs without its rasteriser threads (LP_NUM_THREADS=0) in the callgrind runs, and
# glibc's heap trimming is off (MALLOC_TRIM_THRESHOLD_) everywhere, for both.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
here="$root/bench/bunnymark"
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(1000 10000 50000)
frames="${ROOK_BUNNY_FRAMES:-300}"
grind="${ROOK_BUNNY_GRIND_FRAMES:-10}"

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

# One Xvfb for every LOVE run.
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1

# run IMPL COUNT FRAMES MODE [wrapper...]: the key=value line of one run.
run() {
  local impl=$1 count=$2 n=$3 mode=$4
  shift 4
  if [ "$impl" = rook ]; then
    "$@" "$bunny" --count "$count" --frames "$n" --warmup 5 --mode "$mode"
  else
    DISPLAY="$display" "$@" love "$here/love" --count "$count" --frames "$n" --warmup 5 --mode "$mode"
  fi
}

# grind IMPL COUNT FRAMES MODE: callgrind totals "all driver rasteriser" for one run.
grind() {
  local out="$work/cg.$1.$2.$3.$4"
  LP_NUM_THREADS=0 run "$1" "$2" "$3" "$4" valgrind --tool=callgrind --callgrind-out-file="$out" \
    >/dev/null 2>&1 || true
  python3 "$here/split.py" "$out"
}

value() { sed -n "s/.* $1=\([^ ]*\).*/\1/p"; }

printf '%-6s %7s | %8s %8s %8s %8s | %7s %6s %8s %7s | %s\n' impl count update draw driver total \
  cpu_ms calls rss_mb fps checksum
for count in "${counts[@]}"; do
  declare -A line
  for impl in rook love; do
    timed="$(run $impl "$count" "$frames" full)"
    read -r allLong driverLong rasterLong < <(grind $impl "$count" $((2 * grind)) full)
    read -r allShort driverShort rasterShort < <(grind $impl "$count" "$grind" full)
    read -r updLong _ _ < <(grind $impl "$count" $((2 * grind)) update)
    read -r updShort _ _ < <(grind $impl "$count" "$grind" update)
    per=$((count * grind))
    update=$(( (updLong - updShort) / per ))
    driver=$(( (driverLong - driverShort) / per ))
    # The rasteriser's pixel work is left out of every figure.
    total=$(( (allLong - allShort - rasterLong + rasterShort) / per ))
    draw=$(( total - update - driver ))
    cpu=$(value cpu_ms_per_frame <<<"$timed")
    calls=$(value draw_calls_per_frame <<<"$timed")
    rss=$(value peak_rss_mb <<<"$timed")
    fps=$(value fps <<<"$timed")
    sum=$(value checksum <<<"$timed")
    line[$impl]="$update $draw $driver $total $cpu $calls $rss"
    printf '%-6s %7d | %8d %8d %8d %8d | %7s %6s %8s %7s | %s\n' "$impl" "$count" "$update" "$draw" "$driver" \
      "$total" "$cpu" "$calls" "$rss" "$fps" "$sum"
  done
  read -r ru rd rv rt rc _ rr <<<"${line[rook]}"
  read -r lu ld lv lt lc _ lr <<<"${line[love]}"
  python3 - "$ru" "$rd" "$rv" "$rt" "$rc" "$rr" "$lu" "$ld" "$lv" "$lt" "$lc" "$lr" "$count" <<'PY'
import sys
r = [float(v) for v in sys.argv[1:7]]
l = [float(v) for v in sys.argv[7:13]]
ratio = lambda a, b: "%.2f" % (a / b) if b else "-"
print("rook/love %7d | %8s %8s %8s %8s | %7s %6s %8s" % (
    int(sys.argv[13]), ratio(r[0], l[0]), ratio(r[1], l[1]), ratio(r[2], l[2]), ratio(r[3], l[3]),
    ratio(r[4], l[4]), "", ratio(r[5], l[5])))
PY
  unset line
done
