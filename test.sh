#!/usr/bin/env bash
# Installs what is missing (scripts/deps.sh dev: the play and server sets and the development
# tools), builds everything (the studio's server too, tested against a throwaway PostgreSQL),
# runs the whole test suite, runs each fuzz target
# of fuzz/ for a few seconds (scripts/fuzz.sh, clang build in build-fuzz/) and checks that every
# C++ file is formatted with the checked-in .clang-format, and that no include of src/ runs up the
# layering (scripts/check_layers.sh, docs/conventions.md).
#   ./test.sh             the Release build in build/
#   ./test.sh --sanitize  the same suite built with ASan and UBSan in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh dev
if [ "${1:-}" = "--sanitize" ]; then
  export QUILLOW_BUILD_DIR=build-sanitize
  scripts/configure.sh -DQUILLOW_SANITIZE=ON -DQUILLOW_BUILD_TESTS=ON -DQUILLOW_BUILD_BENCH=OFF
else
  # A tree that ./play.sh configured has the tests off: this turns them on.
  scripts/configure.sh -DQUILLOW_BUILD_TESTS=ON -DQUILLOW_BUILD_BENCH=ON -DQUILLOW_BUILD_SERVER=ON
fi
BUILD_DIR=${QUILLOW_BUILD_DIR:-build}
JOBS=$(nproc 2>/dev/null || echo 2)
export JOBS
scripts/build.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 600 || status=$?
JOBS=$JOBS scripts/fuzz.sh 3 || status=1
scripts/check_format.sh || status=1
scripts/check_layers.sh || status=1
exit $status
