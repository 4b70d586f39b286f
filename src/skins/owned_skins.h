// The stored list of owned skins read at start-up: a damaged list (duplicates, ids outside the
// catalogue, no skin 0) is repaired here before the game trusts it, so it can never grant a
// skin or break the shop's amounts. GameController calls it once while it loads the progress.
#pragma once
#include <vector>

namespace quillow {

// Every skin id of the catalogue is below this.
inline constexpr int kSkinIdCount = 20;

// Keeps the first copy of each id within the catalogue, in stored order, and puts skin 0 first
// when it is missing (it is always owned). Logs what it dropped; true when the list changed.
bool RepairOwnedSkins(std::vector<int>& skins);

}  // namespace quillow
