#!/usr/bin/env bash
# Runs a command with DISPLAY set to a fresh virtual X server (Xvfb), which is stopped after.
# Xvfb chooses its own free display number (-displayfd), so parallel runs never collide; it
# does not reset when its last client leaves (a client connecting then would be refused).
# Installs the packages first when Xvfb is missing (scripts/deps.sh). Exits with the command's
# status, or 1 with the reason when the server cannot be started.
# Usage: scripts/with-xvfb.sh COMMAND [ARGS...]     (screen: 1280x1024x24)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# = 0 ]; then
  echo "usage: scripts/with-xvfb.sh COMMAND [ARGS...]" >&2
  exit 2
fi
if ! command -v Xvfb >/dev/null; then
  "$root/scripts/deps.sh"
  if ! command -v Xvfb >/dev/null; then
    echo "with-xvfb: Xvfb is not installed (Debian package xvfb) and scripts/deps.sh did not install it" >&2
    exit 1
  fi
fi

dir="$(mktemp -d)"
pid=""
trap '[ -z "$pid" ] || { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }; rm -rf "$dir"' EXIT
mkfifo "$dir/fd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/fd" >"$dir/log" 2>&1 &
pid=$!
# The server writes its display number once it accepts clients; end of file means it died.
number=""
read -r -t 30 number <"$dir/fd" || true
if [ -z "$number" ]; then
  echo "with-xvfb: Xvfb did not start; its output:" >&2
  sed 's/^/  /' "$dir/log" >&2
  exit 1
fi
export DISPLAY=":$number"
"$@"
