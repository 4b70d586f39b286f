// The picture puzzles' art painted in code: the 24 pictures (four themed puzzles of six), the
// nine fragment icons and the cover laid over a fragment not yet owned. Made once per run and
// shared by the album, the gained-fragment popup and the play screen's icon; a picture's
// texture is handed out at once and painted when a view first shows it.
#pragma once
#include <string>

#include "platform/ui/graphic.h"

namespace quillow {

constexpr int kPuzzleArtPuzzles = 4;
constexpr int kPuzzleArtPictures = 6;
constexpr int kPuzzlePictureSize = 512;  // sharp at the album's picture size on a 1080 px screen

// Picture picId (0..5) of puzzle puzzleId (0..3): a 512x512 scene, blank until painted.
// Out-of-range ids get none.
Sprite PuzzlePictureSprite(int puzzleId, int picId);
// Paints that picture into its texture; later calls do nothing.
void PaintPuzzlePicture(int puzzleId, int picId);
// The icon of fragment position 0..8: a 3x3 jigsaw grid with that position lit.
Sprite PuzzleFragmentIconSprite(int position);
// The cover over a missing fragment: an opaque tile with a piece outline and a darker rim,
// tinted by the image; nine of them hide a picture without a gap.
Sprite PuzzleCoverSprite();
// A gold frame laid around the piece just gained.
Sprite PuzzleHighlightSprite();
// A puzzle's theme as the album names it ("Landscapes", ...).
std::string PuzzleTheme(int puzzleId);

}  // namespace quillow
