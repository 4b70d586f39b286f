#!/usr/bin/env bash
# Installs what building and playing needs (scripts/deps.sh play), builds the game and starts
# it. Extra arguments go to the game, for example: ./play.sh --data-dir /tmp/quillow-save
# The build's full output is kept in build/configure.log and build/build.log.
set -euo pipefail
cd "$(dirname "$0")"
# ./play.sh --server also starts the studio's server (scripts/server.sh) and points the game at it.
if [ "${1:-}" = --server ]; then
  shift
  scripts/deps.sh server
  scripts/configure.sh --once -DQUILLOW_BUILD_TESTS=OFF -DQUILLOW_BUILD_BENCH=OFF
  scripts/configure.sh -DQUILLOW_BUILD_SERVER=ON
  scripts/build.sh quillow quillow-server
  QUILLOW_SERVER_URL=$(scripts/server.sh)
  echo "The studio's server answers at $QUILLOW_SERVER_URL (scripts/server.sh stop ends it)"
  export QUILLOW_SERVER_URL
  exec "${QUILLOW_BUILD_DIR:-build}/quillow" "$@"
fi
scripts/deps.sh play
# A new tree leaves out the tests and benchmarks, whose libraries the play set lacks;
# ./test.sh turns them on.
scripts/configure.sh --once -DQUILLOW_BUILD_TESTS=OFF -DQUILLOW_BUILD_BENCH=OFF
scripts/build.sh quillow
exec "${QUILLOW_BUILD_DIR:-build}/quillow" "$@"
