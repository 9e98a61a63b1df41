#!/usr/bin/env bash
# Instructions per operation of the side-by-side benchmarks (bench/support/SideBySide.h): runs a
# benchmark executable under callgrind with collection off, so that only its measured sections
# are counted, and prints each section's instructions per operation, then for each figure of two
# sides the first side's count (rook's) beside the second's (the peer's) and their ratio.
# Usage: bench/instructions.sh EXECUTABLE [ARGUMENTS...]
#   bench/instructions.sh build/bench/actions/bench_actions
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 EXECUTABLE [ARGUMENTS...]" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "instructions: valgrind is not installed" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/cg.out" "$@" >"$work/stdout" 2>"$work/stderr" ||
  { cat "$work/stderr" >&2; exit 1; }
python3 - "$work" <<'PY'
import glob, os, re, sys
sections = []  # (figure, side, instructions per operation), in the order they were dumped
for path in glob.glob(os.path.join(sys.argv[1], "cg.out.*")):
    label, total, part = None, None, 0
    with open(path, errors="replace") as f:
        for line in f:
            if line.startswith("part:"):
                part = int(line.split()[1])
            m = re.match(r"desc: Trigger: Client Request: (.*)", line)
            if m:
                label = m.group(1).strip()
            if line.startswith("totals:") or (total is None and line.startswith("summary:")):
                total = int(line.split()[1])
    if label and total is not None:
        *name, operations = label.split(" ")
        sections.append((part, " ".join(name[:-1]), name[-1], total / int(operations)))
sections.sort()
figures = {}
for _, figure, side, per in sections:
    print("%-28s %-12s %12.1f instructions per operation" % (figure, side, per))
    figures.setdefault(figure, []).append((side, per))
print()
for figure, sides in figures.items():
    if len(sides) >= 2 and sides[1][1] > 0:
        print("%-28s %s %10.1f  %-12s %10.1f  ratio %5.2f" % (figure, sides[0][0], sides[0][1], sides[1][0],
                                                             sides[1][1], sides[0][1] / sides[1][1]))
PY
