#!/usr/bin/env bash
# Configures the build tree build/ (Release; QUILLOW_BUILD_DIR names another). CMake's output
# goes to <build>/configure.log and is shown only when configuring fails.
#   scripts/configure.sh [CMAKE-ARGS]          configures once; later calls apply CMAKE-ARGS
#   scripts/configure.sh --once [CMAKE-ARGS]   CMAKE-ARGS only for a tree not configured yet
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QUILLOW_BUILD_DIR:-build}
once=0
if [ "${1:-}" = --once ]; then
  once=1
  shift
fi
if [ -f "$BUILD_DIR/build.ninja" ]; then
  if [ $once = 1 ] || [ $# -eq 0 ]; then exit 0; fi
  set -- -S . -B "$BUILD_DIR" "$@"
else
  set -- -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
  echo "Configuring the build in $BUILD_DIR/"
fi
mkdir -p "$BUILD_DIR"
if ! cmake "$@" >"$BUILD_DIR/configure.log" 2>&1; then
  echo "Configuring failed; the end of $BUILD_DIR/configure.log:" >&2
  tail -n 30 "$BUILD_DIR/configure.log" >&2
  exit 1
fi
