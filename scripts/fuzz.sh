#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ and runs them.
#   scripts/fuzz.sh                        every target for 3 s (what ./test.sh runs)
#   scripts/fuzz.sh SECONDS [TARGET ...]   the named targets (all when none) for SECONDS each
# Targets: level_string cached_board packed_int_array stored_text save_file scene_config
# input_script. The seeds in fuzz/corpus/<target>/ are read, never written: new inputs go to
# build-fuzz/corpus/<target>/, and a crash leaves its input in build-fuzz/crashes/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QUILLOW_FUZZ_BUILD_DIR:-build-fuzz}
ALL=(level_string cached_board packed_int_array stored_text save_file scene_config input_script)
SECONDS_EACH=${1:-3}
if [ $# -gt 0 ]; then shift; fi
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then TARGETS=("${ALL[@]}"); fi

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  # -O1, as the sanitizers advise: nearly the speed of -O2 at a good part less build time.
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -DNDEBUG" \
    -DQUILLOW_FUZZ=ON -DQUILLOW_BUILD_TESTS=OFF -DQUILLOW_BUILD_BENCH=OFF
fi
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}" --target "${TARGETS[@]/#/fuzz_}"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# The leak check stays on; only the two libraries named in tests/lsan.supp are let through.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mkdir -p "$BUILD_DIR/crashes"
status=0
for t in "${TARGETS[@]}"; do
  scratch="$BUILD_DIR/corpus/$t"
  mkdir -p "$scratch"
  maxlen=4096
  if [ "$t" = scene_config ]; then maxlen=16384; fi  # the shipped scene.json is a seed
  log="$BUILD_DIR/fuzz_$t.log"
  if "$BUILD_DIR/fuzz_$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
       -max_len="$maxlen" -artifact_prefix="$BUILD_DIR/crashes/$t-" \
       "$scratch" "fuzz/corpus/$t" >"$log" 2>&1; then
    echo "fuzz_$t: ok, $(grep -Eo '^Done [0-9]+ runs' "$log" | tail -1 | cut -d' ' -f2) runs in ${SECONDS_EACH} s"
  else
    status=1
    echo "fuzz_$t FAILED (full output in $log):"
    tail -n 40 "$log"
  fi
done
exit $status
