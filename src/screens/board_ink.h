// BoardInk: keeps the texts drawn straight on the board's background (the level or challenge
// title, the captions under the HUD's buttons, the endless score) readable on every skin. It
// sits on the HUD's root and, whenever the camera's background changes (a skin change), paints
// every text marked BoardText under it in the dark or the light ink, whichever reads better at
// the worst point of the background's gradient. Built by the HUD builder.
#pragma once
#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace quillow {

class Text;

// Marks a text that is drawn on the board's background rather than on a panel or a button.
class BoardText final : public Component {};

class BoardInk final : public Component {
public:
    Color dark{0.17f, 0.21f, 0.32f, 1.f};
    Color light = Color::White();
    // How much lighter the background gets towards the top (RenderSettings::backgroundGradient).
    float gradient = 0.f;

    // The ink for texts on `background`.
    Color InkFor(Color background) const;
    // Marks `text` as drawn on the background; the HUD's first frame gives it the board's ink.
    static Text* Mark(Text* text);

    void LateUpdate() override;

private:
    std::optional<Color> painted_;  // the background the texts were last painted for
};

}  // namespace quillow
