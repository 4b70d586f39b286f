#include "progress/puzzle_rewards.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/prefs/player_prefs.h"
#include "progress/skin_inventory.h"
#include "progress/stored_keys.h"

namespace quillow {

void SavePuzzleRecords(const std::vector<PuzzleData>& records) {
    PlayerPrefs::WriteGroup group;
    for (int i = 0; i < int(records.size()); ++i)
        PlayerPrefs::SetString(keys::PuzzleDataKey(i), records[size_t(i)].GetPuzzleData());
}

bool GainFragment(std::vector<PuzzleData>& records, SkinInventory& skins, int fragmentId) {
    const int p = fragmentId / 100;
    // The id may come from a cached board in the stored settings: one that names no puzzle
    // is refused rather than indexing past the records.
    if (fragmentId < 0 || p >= int(records.size())) {
        LogError("Data: fragment id " + std::to_string(fragmentId) + " names no puzzle (there are " +
                 std::to_string(records.size()) + "); not added");
        return false;
    }
    // Nor may its other digits name a picture or position no puzzle has: position 9 would
    // still be appended and count towards a complete puzzle.
    const int picture = (fragmentId % 100) / 10, position = fragmentId % 10;
    if (picture >= PuzzleData::kPictureCount || position >= PuzzleData::kFragmentsPerPicture) {
        LogError("Data: fragment id " + std::to_string(fragmentId) + " names picture " +
                 std::to_string(picture) + " position " + std::to_string(position) + " (pictures 0 to " +
                 std::to_string(PuzzleData::kPictureCount - 1) + ", positions 0 to " +
                 std::to_string(PuzzleData::kFragmentsPerPicture - 1) + "); not added");
        return false;
    }
    PuzzleData& record = records[size_t(p)];
    PlayerPrefs::WriteGroup group;
    // A fragment counted twice would leave the puzzle a piece short when it reads as full.
    if (record.HaveFragment(picture, position)) {
        LogWarning("Data: fragment " + std::to_string(fragmentId) + " is owned already; not added again");
        return false;
    }
    record.AddFragment(picture, position);
    if (record.IsFilled() && !skins.Owns(kFirstPuzzleSkin + p)) skins.Unlock(kFirstPuzzleSkin + p);
    SavePuzzleRecords(records);
    return true;
}

void GrantCompletedPuzzleSkins(const std::vector<PuzzleData>& records, SkinInventory& skins) {
    for (int i = 0; i < int(records.size()); ++i)
        if (records[size_t(i)].IsFilled() && !skins.Owns(kFirstPuzzleSkin + i))
            skins.Unlock(kFirstPuzzleSkin + i);
}

}  // namespace quillow
