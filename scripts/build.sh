#!/usr/bin/env bash
# Builds the named targets (all when none) in the configured tree with a one-line progress;
# the full compiler output goes to <build>/build.log and is shown only when the build fails.
#   scripts/build.sh [TARGET ...]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QUILLOW_BUILD_DIR:-build}
LOG="$BUILD_DIR/build.log"
args=()
for t in "$@"; do args+=(--target "$t"); done
tty=0
if [ -t 1 ]; then tty=1; fi
what="Building ${*:-everything}"
status=0
: >"$LOG"
# Ninja numbers its steps "[done/total]"; only that count is shown, in place on a terminal.
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}" "${args[@]}" 2>&1 |
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$LOG"
    if [ $tty = 1 ] && [[ "$line" =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      printf '\r%s: step %s of %s' "$what" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    fi
  done || status=$?
if [ $tty = 1 ]; then printf '\r\033[K'; fi
if [ $status -ne 0 ]; then
  echo "$what failed; the errors from $LOG:" >&2
  grep -E -A3 'error|Error|FAILED' "$LOG" | head -n 60 >&2 || tail -n 40 "$LOG" >&2
  exit 1
fi
if grep -q "no work to do" "$LOG"; then
  echo "$what: up to date"
else
  echo "$what: done"
fi
