#!/usr/bin/env bash
# Configures the build tree build/ (Release) once; later calls reuse it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QUILLOW_BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
fi
