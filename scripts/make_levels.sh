#!/usr/bin/env bash
# Regenerates every shipped level resource under assets/levels/ from the project's shapes, each
# with a fixed seed so the files come out byte for byte the same, then validates them all.
# Usage: scripts/make_levels.sh [BUILD_DIR]   (default build/; builds quillow-levels if needed)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-${QUILLOW_BUILD_DIR:-build}}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
ninja -C "$BUILD_DIR" quillow-levels
TOOL="$BUILD_DIR/quillow-levels"
OUT=assets/levels
mkdir -p "$OUT"
run() { echo "+ quillow-levels $*"; "$TOOL" --resources "$OUT" "$@"; }

# The shape library, plain and coloured.
run --seed 1 shapes
run --seed 1 shapes --color

# The two numbered sets the scene lists in levelsFile (index = difficult).
run --seed 101 level-set --curve easy --output level-easy.txt
run --seed 202 level-set --curve hard --output level-hard.txt

# The coloured levels: GenerateLevelNewColorEasy adds to an existing file, so start it empty.
: > "$OUT/levelnew-color.txt"
run --seed 303 level-new-color-easy

# Challenges, each harder than the numbered levels of both sets around its unlock level.
run --seed 404 challenge-set --against level-easy.txt,level-hard.txt --output challenges.txt

# The files the game reads end at their last level, with no line feed after it, so that the
# designers' tools that count every piece between line feeds see no empty level either.
for f in level-easy level-hard levelnew-color challenges; do
  if [ -s "$OUT/$f.txt" ] && [ -z "$(tail -c1 "$OUT/$f.txt")" ]; then truncate -s -1 "$OUT/$f.txt"; fi
done

# Every line of every resource must read and clear.
run validate --quiet "$OUT"/shape.txt "$OUT"/shape-color.txt "$OUT"/level-easy.txt "$OUT"/level-hard.txt \
  "$OUT"/levelnew-color.txt "$OUT"/challenges.txt
