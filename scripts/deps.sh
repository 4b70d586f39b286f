#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing Quillow need,
# only those that are missing; uses sudo when not root.
set -euo pipefail
PKGS=(build-essential cmake ninja-build pkg-config
      libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
      libglm-dev libsqlite3-dev sqlite3 libcpp-httplib-dev libssl-dev libstb-dev nlohmann-json3-dev libassimp-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      libnotify-bin  # notify-send, for reminders shown while the game is closed
      fonts-quicksand fonts-dejavu-core
      clang-format xvfb xauth xdotool python3
      clang libclang-rt-14-dev)  # clang 14 and its libFuzzer runtime, for fuzz/
missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
