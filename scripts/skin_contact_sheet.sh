#!/usr/bin/env bash
# Renders one level under every skin (0..19) and tiles the pictures into a 5x4 contact sheet.
# Each skin runs in its own fresh data folder whose stored progress owns and selects it.
# Usage: scripts/skin_contact_sheet.sh [OUT.png] [LEVEL] [BUILD_DIR]
set -euo pipefail
out=${1:-docs/images/skins-contact-sheet.png}
level=${2:-30}
build=${3:-build}
work=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
echo "pictures in $work"

# The stored form of an int list: Base64 of a type byte 1 and little-endian 32-bit ints.
packed() { python3 -c 'import base64,struct,sys; v=[int(a) for a in sys.argv[1:]]; print(base64.b64encode(bytes([1])+b"".join(struct.pack("<i",x) for x in v)).decode())' "$@"; }

for id in $(seq 0 19); do
    dir="$work/skin$id"
    mkdir -p "$dir"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/quillow" --data-dir "$dir" --frames 2 >/dev/null 2>&1
    db="$dir/quillow.db"  # the save (outbox.db beside it holds analytics)
    now=$(date -u +%FT%TZ)
    sqlite3 "$db" "INSERT OR REPLACE INTO prefs VALUES('SelectedSkin', $id, '$now');
        INSERT OR REPLACE INTO prefs VALUES('UnlockedSkins', '$(packed 0 "$id")', '$now');
        INSERT OR REPLACE INTO prefs VALUES('OldSkin', 1, '$now');
        INSERT OR REPLACE INTO prefs VALUES('CurrentLevel', $((level - 1)), '$now');
        DELETE FROM prefs WHERE key LIKE 'Cached%';
        INSERT OR REPLACE INTO prefs VALUES('TutorialDone', 1, '$now');
        INSERT OR REPLACE INTO prefs VALUES('TutRotate', 1, '$now');"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/quillow" --data-dir "$dir" --seed 7 --no-ads \
        --frames 150 --screenshot "$work/s$id.png" >/dev/null 2>&1
done
python3 "$(dirname "$0")/tile_png.py" "$out" 5 70 300 380 380 0 $(for id in $(seq 0 19); do echo "$work/s$id.png"; done)
echo "wrote $out"
