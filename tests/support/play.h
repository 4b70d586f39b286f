// Playing the game's scene the way a player would: wait for a board's play to start, and find a
// free block that a tap at its screen point really hits (nothing stands in front of it).
#pragma once
#include <vector>

#include "support/input.h"

namespace quillow {
class Block;
class LevelController;
class Transform;
}  // namespace quillow

namespace quillow::test {

// Steps until play has started (every block landed); false after `seconds` without it.
bool WaitForPlay(World& world, const LevelController& lc, float seconds = 10.f);

// The lowest occupied cell that may leave and whose screen point's ray meets its own block
// first (blocks already leaving let the ray through, as in the game); -1 when none (every
// free block is hidden behind others from this view).
int FindTappableFreeCell(LevelController& lc, const Camera& camera, Vector2* screen = nullptr);
// The same for an occupied cell that may not leave (a wrong tap); -1 when none is in view.
int FindTappableBlockedCell(LevelController& lc, const Camera& camera, Vector2* screen = nullptr);

// Endless mode: the active stage blocks under the block parent, in child order.
std::vector<Block*> EndlessBlocks(Transform& blockParent);
// An endless block of stage `stageId` that a tap at its screen point really hits, preferring one
// whose line within its stage is clear (it then leaves the play area); null when none shows.
Block* FindTappableEndlessBlock(Transform& blockParent, const Camera& camera, int stageId,
                                Vector2* screen = nullptr);

}  // namespace quillow::test
