#!/usr/bin/env bash
# Installs what is missing, builds and runs the client on the bundled sample game.
# Extra arguments go to rook-client (for example --frames 120 --screenshot out.png).
#
# The sample talks to its own small server (samples/demo/server/game_server.py). Unless
# --no-server is given or ROOK_DEMO_SERVER names another one, this starts it on 127.0.0.1:47110
# for the time the client runs (when the port is free); the client starts without it too and
# then shows "offline".
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
server=1
args=()
for arg in "$@"; do
  if [ "$arg" = --no-server ]; then server=0; else args+=("$arg"); fi
done
"$root/scripts/deps.sh"
"$root/scripts/build.sh" >/dev/null

server_pid=""
if [ "$server" = 1 ] && [ -z "${ROOK_DEMO_SERVER:-}" ] && command -v python3 >/dev/null; then
  log="$(mktemp)"
  python3 "$root/samples/demo/server/game_server.py" --port 47110 >"$log" 2>&1 &
  server_pid=$!
  # Wait briefly for its "port" line; a busy port (another server) is fine too.
  for _ in $(seq 50); do
    grep -q '^port ' "$log" 2>/dev/null && break
    kill -0 "$server_pid" 2>/dev/null || { server_pid=""; break; }
    sleep 0.1
  done
  trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -f "$log"' EXIT
fi
"$root/build/app/rook-client" --bundle "$root/samples/demo" "${args[@]+"${args[@]}"}"
