// The rules of picture-puzzle fragments on the progress owners alone: gaining a fragment, and
// the skin a completed puzzle grants. Data applies them; tests call them without a scene.
#pragma once
#include <vector>

#include "progress/puzzle_data.h"

namespace quillow {

class SkinInventory;

// Puzzle skins follow the colour skins: puzzle i grants skin 13 + i.
inline constexpr int kFirstPuzzleSkin = 13;

// Stores every puzzle record, as one commit.
void SavePuzzleRecords(const std::vector<PuzzleData>& records);

// Adds fragment `fragmentId` (puzzle * 100 + picture * 10 + position) to its record and, when
// that completes the puzzle, grants its skin; the record and the skin are one commit. Refused
// (logged, false) for an id naming no puzzle, picture or position, or a fragment owned already.
bool GainFragment(std::vector<PuzzleData>& records, SkinInventory& skins, int fragmentId);

// Grants the skin of every completed puzzle not owned yet (a save from before the grant).
void GrantCompletedPuzzleSkins(const std::vector<PuzzleData>& records, SkinInventory& skins);

}  // namespace quillow
