#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game,
# for example: ./play.sh --data-dir /tmp/quillow-save
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/configure.sh
cmake --build build --target quillow quillow-levels
exec build/quillow "$@"
