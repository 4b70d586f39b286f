// UiKit: the interface kit every screen is built with (placed rectangles, panels, labels,
// round and pill buttons, icons) and UiStyle, the house style's colours, shadows and type
// sizes. Screen builders call it while they lay out a screen; nothing of it runs per frame.
#pragma once
#include <functional>
#include <string>

#include "platform/engine/math.h"
#include "platform/ui/graphic.h"
#include "screens/hud_colors.h"

namespace quillow {

class Button;
class GameObject;
class RectTransform;
class Text;
class Transform;

// A soft shadow under an element: its colour and its offset in canvas units.
struct UiShadow {
    Color color = Color::Clear();
    Vector2 offset{0.f, -6.f};
};

// Sizes are canvas units of the 1080x1920 reference layout.
struct UiStyle {
    // ---- the play screen; the scene's "hud" values replace these (FromHud) ----
    Color ink{0.17f, 0.21f, 0.32f, 1.f};  // labels on light panels and backgrounds
    Color panel{1.f, 1.f, 1.f, 0.9f};     // pills and hint boxes over the board
    Color accent{0.29f, 0.42f, 0.86f, 1.f};
    Color coin{1.f, 0.77f, 0.28f, 1.f};
    Color coinEdge{0.54f, 0.35f, 0.f, 1.f};  // the rim that sets a coin off a light panel
    Color restart{0.29f, 0.42f, 0.86f, 1.f};
    Color hint{0.48f, 0.80f, 0.61f, 1.f};
    Color home{0.95f, 0.60f, 0.53f, 1.f};

    // ---- popups ----
    Color dim{0.08f, 0.10f, 0.18f, 0.45f};      // over the board behind a popup
    Color card = Color::White();                // the popup's panel
    Color cardInk{0.20f, 0.25f, 0.38f, 1.f};    // titles and lines on the card
    Color band{0.42f, 0.62f, 0.95f, 1.f};       // the card's coloured top
    Color highlight{0.95f, 0.55f, 0.20f, 1.f};  // a cheering line
    Color reward{0.93f, 0.62f, 0.10f, 1.f};     // a coin amount won
    Color go{0.30f, 0.72f, 0.45f, 1.f};         // the button that moves on
    Color again{0.98f, 0.60f, 0.30f, 1.f};      // the button that tries again
    Color danger{0.78f, 0.20f, 0.20f, 1.f};     // a confirm that throws something away (white reads on it)
    Color quiet{0.90f, 0.92f, 0.97f, 1.f};      // the button that changes nothing (No)
    Color buttonInk = Color::White();           // captions and glyphs on buttons

    // ---- shadows ----
    UiShadow roundButtonShadow{{0.10f, 0.14f, 0.28f, 0.22f}, {0.f, -8.f}};
    UiShadow pillButtonShadow{{0.10f, 0.14f, 0.28f, 0.25f}, {0.f, -10.f}};
    UiShadow panelShadow{{0.10f, 0.14f, 0.28f, 0.14f}, {0.f, -6.f}};  // pills and hint boxes
    UiShadow cardShadow{{0.05f, 0.08f, 0.20f, 0.30f}, {0.f, -16.f}};

    // ---- type sizes ----
    float rewardSize = 100;  // the amount won
    float titleSize = 96;    // a popup's title
    float headingSize = 72;  // the level label
    float buttonSize = 68;   // a big button's caption
    float bodySize = 52;     // lines and amounts
    float smallButtonSize = 54;
    float hintSize = 42;     // a hint box's line
    float captionSize = 34;  // the caption under a round button
    float glyphSize = 88;    // the glyph of a big round button
    float smallGlyphSize = 70;

    // The house style with the play screen's colours from the scene.
    static UiStyle FromHud(const HudColors& hud);
    // The ink for glyphs and captions on a face of colour `fill`: `buttonInk` (light) or `ink`
    // (dark), whichever contrasts more with it.
    Color InkOn(Color fill) const;
};

// Where an element sits in its parent: the anchor (also its pivot), the size, and the offset
// of the pivot from the anchor. A corner anchor makes the position a distance from that corner.
struct UiBox {
    Vector2 size{0.f};
    Vector2 position{0.f};
    Vector2 anchor{0.5f};

    static constexpr Vector2 kCentre{0.5f, 0.5f};
    static constexpr Vector2 kTop{0.5f, 1.f};
    static constexpr Vector2 kBottom{0.5f, 0.f};
    static constexpr Vector2 kLeft{0.f, 0.5f};
    static constexpr Vector2 kRight{1.f, 0.5f};
    static constexpr Vector2 kTopLeft{0.f, 1.f};
    static constexpr Vector2 kTopRight{1.f, 1.f};
    static constexpr Vector2 kBottomLeft{0.f, 0.f};
    static constexpr Vector2 kBottomRight{1.f, 0.f};
};

class UiKit {
public:
    explicit UiKit(const UiStyle& style) : style(style) {}

    UiStyle style;

    // Gives an object its rectangle.
    static RectTransform* Place(GameObject* go, const UiBox& box);
    // An empty object stretched over its parent (a screen's root, an area for markers).
    static GameObject* Layer(Transform* parent, const char* name);
    // Stretches `root` over its parent and dims everything behind it. The dim catches every
    // pointer, so no tap reaches the board under a popup.
    Image* Backdrop(GameObject* root) const;

    // A plain rounded rectangle. Decoration: it lets pointers through to what is behind.
    static Image* Panel(Transform* parent, const char* name, const UiBox& box, Color color, float radius);
    // A popup's card: a rounded panel in the card colour, lifted by the card shadow.
    Image* Card(Transform* parent, const char* name, const UiBox& box, float radius) const;
    // A round dot (coins, their shine).
    static Image* Disc(Transform* parent, const char* name, const UiBox& box, Color color);
    // A picture (an emoticon, a marker); white leaves the sprite's own colours.
    static Image* Icon(Transform* parent, const char* name, const UiBox& box, const Sprite& sprite,
                       bool preserveAspect = false);
    // Lays a shadow under an image.
    static void Lift(Image* image, const UiShadow& shadow);

    // A line of text; it never catches pointers.
    static Text* Label(Transform* parent, const char* name, const UiBox& box, float fontSize, Color color,
                       const std::string& text = {});
    // The small caption under a round button; it gives the tooltip its words, shown only with
    // the button's key (the caption itself is in view). It is drawn on what lies behind the
    // button, so it is marked as a text on the board (BoardText).
    Text* Caption(Transform* button, const std::string& text) const;
    // How far under its button's lower edge a caption's box reaches, canvas units.
    static constexpr float kCaptionReach = 56.f;

    // A round button of diameter box.size.x with a glyph in the ink that reads on `color`.
    Button* RoundButton(Transform* parent, const char* name, const UiBox& box, Color color,
                        const std::string& glyph, float glyphSize, std::function<void()> onClick) const;
    // A pill-shaped button with a caption in the ink that reads on `color` (also the tooltip's
    // words, shown only with a key). A button's `shortcut` key and `tooltip` words may be set on
    // the returned Button.
    Button* PillButton(Transform* parent, const char* name, const UiBox& box, Color color,
                       const std::string& caption, float fontSize, std::function<void()> onClick) const;

private:
    Button* MakeButton(Transform* parent, const char* name, const UiBox& box, Color color, float radius,
                       const UiShadow& shadow, const char* labelName, const std::string& caption,
                       float fontSize, std::function<void()> onClick) const;
};

}  // namespace quillow
