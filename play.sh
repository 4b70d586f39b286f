#!/usr/bin/env bash
# Installs what building and playing needs (scripts/deps.sh play), builds the game and starts
# it. Extra arguments go to the game, for example: ./play.sh --data-dir /tmp/quillow-save
# The build's full output is kept in build/configure.log and build/build.log.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh play
# A new tree leaves out the tests and benchmarks, whose libraries the play set lacks;
# ./test.sh turns them on.
scripts/configure.sh --once -DQUILLOW_BUILD_TESTS=OFF -DQUILLOW_BUILD_BENCH=OFF
scripts/build.sh quillow
exec "${QUILLOW_BUILD_DIR:-build}/quillow" "$@"
