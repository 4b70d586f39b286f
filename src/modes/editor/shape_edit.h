// What the shape editor keeps: the colour-mode palette preset and the undoable changes of the
// edit-mode board. Plain data; EditorMode fills and reads them.
#pragma once
#include <vector>

#include "platform/engine/math.h"

namespace quillow {

// The colours of the colour-mode palette, in palette order (the shape colours of coloured shape
// lines: white, red, orange, yellow, green, blue, purple, dark).
struct ColorPreset {
    std::vector<Color> colors;
    static ColorPreset Default() {
        return {{Color(0.96f, 0.96f, 0.94f, 1.f), Color(0.90f, 0.25f, 0.25f, 1.f),
                 Color(0.97f, 0.58f, 0.20f, 1.f), Color(0.98f, 0.85f, 0.25f, 1.f),
                 Color(0.35f, 0.75f, 0.35f, 1.f), Color(0.28f, 0.50f, 0.90f, 1.f),
                 Color(0.60f, 0.36f, 0.80f, 1.f), Color(0.22f, 0.22f, 0.26f, 1.f)}};
    }
};

// One undoable change of the edit-mode board: a block added or deleted, at its local position
// with its palette colour.
struct EditChange {
    bool added = false;
    Vector3 position{0.f};
    int color = 0;
};

}  // namespace quillow
