#!/usr/bin/env bash
# Configures the source tree into a scratch folder, configures it again, and fails when the
# second configure changed any compile line (compile_commands.json), naming the first that did.
# Usage: configure_twice.sh SOURCE-DIR CXX-COMPILER
set -euo pipefail
source="$1"
compiler="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cmake -S "$source" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$scratch/first.log" 2>&1 ||
  { cat "$scratch/first.log"; exit 1; }
cp "$scratch/build/compile_commands.json" "$scratch/first.json"
cmake "$scratch/build" >"$scratch/second.log" 2>&1 || { cat "$scratch/second.log"; exit 1; }
if ! cmp -s "$scratch/first.json" "$scratch/build/compile_commands.json"; then
  lines=$(diff "$scratch/first.json" "$scratch/build/compile_commands.json" | grep -c '^<' || true)
  echo "a second configure changed $lines compile lines; the first of them, before and after:"
  diff "$scratch/first.json" "$scratch/build/compile_commands.json" | grep -m2 -E '^[<>] *"command"' | cut -c1-800
  exit 1
fi
echo "a second configure left all $(grep -c '"file"' "$scratch/first.json") compile lines as they were"
