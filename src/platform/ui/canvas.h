// Canvas: the root of an interface tree drawn as a screen-space overlay on top of the 3D view.
// CanvasScaler sets its scale (constant, or matched to a reference resolution by width and/or
// height); CanvasGroup fades and disables a subtree. The UiSystem walks every canvas each frame
// to draw it (after the 3D pass) and to find what lies under a pointer.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/render/ui_draw_list.h"

namespace quillow {

class Button;
class Graphic;
class World;

class Canvas final : public Component {
public:
    using RegistryType = Canvas;
    int sortingOrder = 0;  // higher canvases are drawn later (on top) and hit first

    // Screen pixels per canvas unit (from a CanvasScaler on the same object, else 1).
    float scaleFactor() const;
    // The canvas's size in canvas units: the screen divided by the scale factor.
    Vector2 size() const;
    // True when no ancestor has a Canvas (nested canvases are drawn as part of their root).
    bool isRootCanvas() const;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler final : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    // 0 matches the width, 1 the height, between them a blend in log space.
    float matchWidthOrHeight = 0.0f;
    float scaleFactor = 1.0f;  // for ConstantPixelSize

    // The scale for a screen of that many pixels.
    float ScaleFor(int screenWidth, int screenHeight) const;
};

class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;          // multiplies the alpha of everything below
    bool interactable = true;    // false disables every Button below
    bool blocksRaycasts = true;  // false lets pointers pass through everything below
};

// Clips the drawing (and hits) of its children to its own rectangle on screen.
class RectMask final : public Component {};

namespace UiSystem {

// Draws every root canvas (by sorting order, then creation order) into list.
void BuildDrawList(World& world, UiDrawList& list);
// Every raycast-target graphic under the screen point that is not behind a CanvasGroup
// which blocks nothing, top-most first.
void RaycastAll(World& world, Vector2 screenPoint, std::vector<Graphic*>& hits);
Graphic* RaycastTop(World& world, Vector2 screenPoint);
// A button that can take a click right now and its rectangle on screen (pixels).
struct ButtonBox {
    Button* button = nullptr;
    Rect rect;
};
// Every shown, interactable button, in drawing order (bottom-most first).
void Buttons(World& world, std::vector<ButtonBox>& out);
// Every drawn graphic (enabled, on a shown object, not faded out) and its box on screen.
struct GraphicBox {
    Graphic* graphic = nullptr;
    Rect rect;
};
void ShownGraphics(World& world, std::vector<GraphicBox>& out);
// The anchors (minimum, maximum) that fit a rectangle to the screen's safe area.
void SafeAreaAnchors(Vector2& anchorMin, Vector2& anchorMax);

}  // namespace UiSystem

}  // namespace quillow
