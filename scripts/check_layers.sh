#!/usr/bin/env bash
# Checks the layering of src/: a file may include its own layer, a peer of it or a layer below,
# never one above. Fails (exit 1) listing each include that runs up; --list only lists them.
# Usage: scripts/check_layers.sh [--list]
set -euo pipefail
cd "$(dirname "$0")/.."

# The layers, from the top. Each row: a folder below src/ (its subfolders go with it) and its
# layer; rows of one rank are peers, which may include each other. The first row that matches
# a file's folder wins, so a subfolder that belongs elsewhere goes above its parent.
LAYERS='
rank  folder       layer
8     app          app
7     scene        scene
6     flow         flow
5     screens      peers
5     services     peers
5     modes        peers
5     skins        peers
4     core         core
3     progress     progress
2     rules        rules
2     generation   rules
2     authoring    rules
1     platform     platform
'

mode=check
case "${1:-}" in
  "") ;;
  --list) mode=list ;;
  -h | --help)
    sed -n '2,4p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
    ;;
  *)
    echo "check_layers.sh: unknown option $1 (try --list or --help)" >&2
    exit 2
    ;;
esac

# Every quoted include in src/ as "file<TAB>included path"; paths are from src/.
includes=$(grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' src |
  sed -E 's/^([^:]+):[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+)".*/\1\t\2/' || true)

report=$(printf '%s\n' "$includes" | awk -F'\t' -v layers="$LAYERS" '
  BEGIN {
    n = split(layers, rows, "\n")
    for (i = 1; i <= n; ++i) {
      if (split(rows[i], f, " ") < 3 || f[1] == "rank") continue
      ++count; rank[count] = f[1]; folder[count] = f[2]; layer[count] = f[3]
    }
  }
  # The map row of a folder below src/ ("core", "platform/engine"); 0 when none matches.
  function row(dir,    i) {
    for (i = 1; i <= count; ++i)
      if (dir == folder[i] || index(dir, folder[i] "/") == 1) return i
    return 0
  }
  function dirOf(path) { return sub(/\/[^\/]*$/, "", path) ? path : "" }
  NF == 2 {
    file = $1; target = $2
    from = dirOf(substr(file, 5))  # without "src/"
    if (system("test -f \"src/" target "\"") != 0) next  # not a file of src/ (a library header)
    to = dirOf(target)
    if (from == to) next
    a = row(from); b = row(to)
    if (a == 0 || b == 0) {
      printf "unmapped\t%s -> %s (folder %s not in the map)\n", file, target, a == 0 ? from : to
      next
    }
    if (rank[b] > rank[a])
      printf "up\t%s -> %s (%s -> %s)\n", file, target, layer[a], layer[b]
  }' | sort)

up=$(printf '%s\n' "$report" | grep -c '^up' || true)
unmapped=$(printf '%s\n' "$report" | grep -c '^unmapped' || true)
files=$(printf '%s\n' "$report" | grep '^up' | sed -E 's/^up\t([^ ]+) .*/\1/' | sort -u | grep -c . || true)

if [ -n "$report" ]; then printf '%s\n' "$report" | cut -f2-; fi
echo "check_layers: $up include(s) run up the layering in $files file(s); $unmapped in unmapped folders"
if [ "$mode" = check ] && [ $((up + unmapped)) -gt 0 ]; then exit 1; fi
exit 0
