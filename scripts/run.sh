#!/usr/bin/env bash
# Installs what is missing, builds and runs the client on the bundled sample game.
# Extra arguments go to rook-client (for example --frames 120 --screenshot out.png).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" >/dev/null
exec "$root/build/app/rook-client" --bundle "$root/samples/demo" "$@"
