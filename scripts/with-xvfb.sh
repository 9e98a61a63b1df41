#!/usr/bin/env bash
# Runs a command with DISPLAY set to a fresh virtual X server (Xvfb), which is stopped after.
# Xvfb chooses its own free display number (-displayfd), so parallel runs never collide; it
# does not reset when its last client leaves (a client connecting then would be refused).
# Usage: scripts/with-xvfb.sh COMMAND [ARGS...]     (screen: 1280x1024x24)
set -euo pipefail
dir="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
mkfifo "$dir/fd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/fd" >/dev/null 2>&1 &
pid=$!
read -r -t 30 number <"$dir/fd"
export DISPLAY=":$number"
"$@"
