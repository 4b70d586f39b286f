// KeyLegend: the small list of the game's keys, opened and closed with F1 or ?, closed by
// Escape or its close button like any other screen. KeyLegendKeys, on the canvas, listens for
// the two keys whatever screen is up. Both are built once by the scene builder.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "screens/screen_stack.h"

namespace quillow {

class GameObject;
struct UiStyle;

class KeyLegend final : public UiScreen {
public:
    void Toggle();
};

class KeyLegendKeys final : public Component {
public:
    ObjectRef<KeyLegend> legend;
    void Update() override;
};

// The key and what it does, as the legend lists them.
struct KeyLegendRow {
    const char* keys;
    const char* action;
};
extern const KeyLegendRow kKeyLegendRows[];
extern const int kKeyLegendRowCount;

// Builds the legend (inactive) and its key listener under the canvas.
KeyLegend* BuildKeyLegend(GameObject* canvas, const UiStyle& style);

}  // namespace quillow
