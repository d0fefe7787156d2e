#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing tarvel
# need, when they are missing. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libx11-dev libpng-dev libfreetype-dev xfonts-shinonome
  libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev valgrind
  xvfb xdotool xauth python3 desktop-file-utils groff-base
  clang-format
  emscripten node-acorn nodejs npm chromium
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  # Node from elsewhere than Debian brings its own npm.
  if [ "$p" = npm ] && command -v npm >/dev/null; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "setup: these packages are missing and there is no sudo: ${missing[*]}" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
