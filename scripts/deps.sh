#!/usr/bin/env bash
# Installs every Debian package that building, running and testing rook needs; with "asan",
# also clang, its sanitizer runtimes and libFuzzer for the sanitizer build (build-asan/:
# scripts/test.sh asan, scripts/fuzz.sh). "fuzz" is the same as "asan".
# Idempotent: does nothing when all of them are present.
# Usage: scripts/deps.sh [asan|fuzz]
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  # GL and windowing (Mesa EGL/GLES2, X11 window under Xvfb)
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libx11-dev xvfb xauth
  # images, compression, XML, JSON
  libpng-dev libjpeg-dev libtiff-dev libwebp-dev zlib1g-dev libminizip-dev
  libtinyxml2-dev rapidjson-dev uthash-dev libxxhash-dev libpolyclipping-dev
  # 3D: Wavefront OBJ models
  libtinyobjloader-dev
  # 3D physics
  libbullet-dev
  # editor layouts: flatbuffers schemas compiled at build time, builder and verifier
  flatbuffers-compiler libflatbuffers-dev
  # fonts and text
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-wqy-zenhei
  # crypto
  libssl-dev
  # benchmarks compare against glm
  libglm-dev
  # script runtime: LuaJIT, tolua++ and the preloaded script modules
  libluajit-5.1-dev luajit libtolua++5.1-dev
  lua-socket-dev lua-cjson-dev lua-zlib-dev lua-filesystem-dev lua-lpeg-dev libsqlite3-dev
  # game messaging: protobuf descriptors
  libprotobuf-dev protobuf-compiler
  # networking and hot update; test servers
  libcurl4-openssl-dev libwebsockets-dev libuv1-dev openssl python3-websockets nginx-light
  # audio
  libopenal-dev libsndfile1-dev sndfile-programs sound-theme-freedesktop
  # 2D physics; navigation meshes (Recast, Detour, DetourCrowd, DetourTileCache)
  libchipmunk-dev librecast-dev
)
if [ "${1:-}" = asan ] || [ "${1:-}" = fuzz ]; then
  # clang with its sanitizer runtimes and libFuzzer
  packages+=(clang libclang-rt-14-dev libfuzzer-14-dev)
fi

# One query for all of them (a query per package costs seconds); a package dpkg does not know
# is missing too.
installed=" $(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '/ install ok installed$/ { printf "%s ", $1 }' || true)"
missing=()
for p in "${packages[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
