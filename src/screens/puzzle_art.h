// The picture puzzles' art painted in code: the 24 pictures (four themed puzzles of six), the
// nine fragment icons and the cover laid over a fragment not yet owned. Shared by the album, the
// gained-fragment popup and the play screen's icon. A picture's texture is handed out at once as
// a plain placeholder; views ask for it at the size they show it, the art worker thread paints
// it and the main thread swaps it in, and it goes back to the placeholder when no view shows it.
#pragma once
#include <string>

#include "platform/render/texture.h"
#include "platform/ui/graphic.h"

namespace quillow {

constexpr int kPuzzleArtPuzzles = 4;
constexpr int kPuzzleArtPictures = 6;
constexpr int kPuzzlePictureSize = 512;  // the sharpest a picture is painted

// The texture of picture picId (0..5) of puzzle puzzleId (0..3); out-of-range ids get none.
Sprite PuzzlePictureSprite(int puzzleId, int picId);
// That picture painted now at size x size pixels, in a texture of its own. Any thread; null for
// out-of-range ids.
TexturePtr PaintPuzzlePicture(int puzzleId, int picId, int size);
// A view shows the picture at `size` pixels (capped at kPuzzlePictureSize): unless a copy at
// least that sharp is there or coming, the worker paints one and a later MainThreadQueue drain
// puts it in the sprite's texture. Main thread; each call is matched by one release.
void RequestPuzzlePicture(int puzzleId, int picId, int size);
// The last view showing it has gone: the texture is the placeholder again and a paint still on
// its way is dropped. Main thread.
void ReleasePuzzlePicture(int puzzleId, int picId);
// Blocks until the worker has painted and posted everything asked (tests, screenshots).
void WaitForPuzzlePictures();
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
