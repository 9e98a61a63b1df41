#!/usr/bin/env bash
# Installs what is missing, builds the client (only what it needs, not the tests) and runs it on
# the bundled sample game. Extra arguments go to rook-client (for example --frames 120
# --screenshot out.png; rook-client --help lists them); the exit status is the client's.
# --scene NAME opens one of the sample's further screens at start-up (layout, physics, 3d,
# navigation, skeleton): it reaches the sample as ROOK_DEMO_SCENE.
#
# The sample talks to its own small server (samples/demo/server/game_server.py). Unless
# --no-server is given or ROOK_DEMO_SERVER names another one, this starts it on a free port of
# 127.0.0.1 for the time the client runs and hands that port to the client; the client starts
# without a server too and then shows "offline".
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
server=1
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --no-server) server=0 ;;
    --scene)
      if [ $# -lt 2 ]; then
        echo "run: --scene needs a name (layout, physics, 3d, navigation, skeleton)" >&2
        exit 2
      fi
      export ROOK_DEMO_SCENE="$2"
      shift ;;
    --scene=*) export ROOK_DEMO_SCENE="${1#--scene=}" ;;
    *) args+=("$1") ;;
  esac
  shift
done
"$root/scripts/deps.sh"
if [ ! -f "$root/build/build.ninja" ]; then
  echo "run: first build of the client (rook-client and the libraries it links; it takes a while," \
    "see the README); ninja shows its progress" >&2
fi
# Build output goes to standard error: standard output is the client's log.
"$root/scripts/build.sh" rook-client >&2

server_pid=""
dir="$(mktemp -d)"
trap '[ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
if [ "$server" = 1 ] && [ -z "${ROOK_DEMO_SERVER:-}" ]; then
  # Port 0: the system picks a free port, which the server prints as "port N".
  python3 "$root/samples/demo/server/game_server.py" --host 127.0.0.1 --port 0 >"$dir/server.log" 2>&1 &
  server_pid=$!
  port=""
  for _ in $(seq 100); do
    port="$(sed -n 's/^port \([0-9][0-9]*\)$/\1/p' "$dir/server.log" 2>/dev/null)"
    [ -z "$port" ] || break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -n "$port" ]; then
    export ROOK_DEMO_SERVER="127.0.0.1:$port"
    echo "run: the sample's server listens on $ROOK_DEMO_SERVER" >&2
  else
    echo "run: the sample's server did not start (the sample runs offline); its output:" >&2
    sed 's/^/  /' "$dir/server.log" >&2
    # Port 0 never has a listener: the sample must not reach whatever holds its default port.
    export ROOK_DEMO_SERVER="127.0.0.1:0"
  fi
fi
# Without a display nothing shows: say so, and how to get a picture, unless the run is bounded.
if [ -z "${DISPLAY:-}" ]; then
  bounded=0
  for arg in "${args[@]+"${args[@]}"}"; do
    case "$arg" in --frames | --help | --version) bounded=1 ;; esac
  done
  if [ "$bounded" = 0 ]; then
    echo "run: no DISPLAY: the client draws headless (no window) and logs until stopped (Ctrl-C);" \
      "for a picture: scripts/run.sh --frames 120 --screenshot out.png, or" \
      "scripts/with-xvfb.sh scripts/run.sh ... for a window in a virtual X server" >&2
  fi
fi
"$root/build/app/rook-client" --bundle "$root/samples/demo" "${args[@]+"${args[@]}"}"
