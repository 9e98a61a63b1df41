#!/usr/bin/env bash
# Instructions per operation of the side-by-side benchmarks (bench/support/SideBySide.h): runs a
# benchmark executable under callgrind with collection off, so that only its measured sections
# are counted, and prints each section's instructions per operation, then for each figure of two
# sides the first side's count (rook's) beside the second's (the peer's) and their ratio. Where a
# section called into the GL driver, its instructions outside the driver are given too, and where
# both sides did, the driver's share of each; each with its ratio (bench/support/callgrind_costs.py
# says what counts as the driver's).
# Usage: bench/instructions.sh EXECUTABLE [ARGUMENTS...]
#   bench/instructions.sh build/bench/actions/bench_actions
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 EXECUTABLE [ARGUMENTS...]" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "instructions: valgrind is not installed" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/cg.out" "$@" >"$work/stdout" 2>"$work/stderr" ||
  { cat "$work/stderr" >&2; exit 1; }
python3 - "$work" "$(dirname "$0")/support" <<'PY'
import glob, os, sys
sys.path.insert(0, sys.argv[2])
from callgrind_costs import costs
sections = []  # (part, figure, side, instructions per operation, outside the driver per operation)
for path in glob.glob(os.path.join(sys.argv[1], "cg.out.*")):
    label, total, driver, part = costs(path)
    if label:
        *name, operations = label.split(" ")
        n = int(operations)
        sections.append((part, " ".join(name[:-1]), name[-1], total / n, (total - driver) / n, driver > 0))
sections.sort()
figures = {}
for _, figure, side, per, outside, drives in sections:
    line = "%-28s %-12s %12.1f instructions per operation" % (figure, side, per)
    if drives:
        line += " (%.1f outside the GL driver)" % outside
    print(line)
    figures.setdefault(figure, []).append((side, per, outside, drives))
print()
for figure, sides in figures.items():
    if len(sides) >= 2 and sides[1][1] > 0:
        print("%-28s %s %10.1f  %-12s %10.1f  ratio %5.2f" % (figure, sides[0][0], sides[0][1], sides[1][0],
                                                             sides[1][1], sides[0][1] / sides[1][1]))
        if (sides[0][3] or sides[1][3]) and sides[1][2] > 0:
            print("%-28s %s %10.1f  %-12s %10.1f  ratio %5.2f" % (figure + " outside driver", sides[0][0], sides[0][2],
                                                                 sides[1][0], sides[1][2], sides[0][2] / sides[1][2]))
        if sides[0][3] and sides[1][3]:
            ours, theirs = sides[0][1] - sides[0][2], sides[1][1] - sides[1][2]
            print("%-28s %s %10.1f  %-12s %10.1f  ratio %5.2f" % (figure + " driver", sides[0][0], ours,
                                                                 sides[1][0], theirs, ours / theirs))
PY
