/*
 * Builds the objects screens are made of, from a bare rectangle up to a finished button. Place
 * gives an object its rectangle; Panel adds a coloured image on top of that, and cards, discs,
 * icons and button faces are all panels with some settings changed. Static helpers take their
 * colours from the caller, while the other builders read the kit's own style. The returned
 * pointers let a screen adjust an element after it is built.
 */
#include "screens/ui_kit.h"

#include <utility>

#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/board_ink.h"
#include "screens/contrast.h"

namespace quillow {

// Copies seven colours; everything else, coinEdge included, keeps the defaults of UiStyle.
UiStyle UiStyle::FromHud(const HudColors& hud) {
    UiStyle s;
    s.ink = hud.ink;
    s.panel = hud.panel;
    s.accent = hud.accent;
    s.coin = hud.coin;
    s.restart = hud.restart;
    s.hint = hud.hint;
    s.home = hud.home;
    return s;
}

Color UiStyle::InkOn(Color fill) const {
    // The fill is first laid over white, so a translucent face is judged by a solid colour rather
    // than by its raw components.
    return contrast::ReadableInk({contrast::Over(fill, Color::White())}, ink, buttonInk);
}

RectTransform* UiKit::Place(GameObject* go, const UiBox& box) {
    auto* rt = go->AddComponent<RectTransform>();
    rt->Place(box.anchor, box.size, box.position);
    return rt;
}

GameObject* UiKit::Layer(Transform* parent, const char* name) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>()->Stretch();
    return go;
}

Image* UiKit::Backdrop(GameObject* root) const {
    root->AddComponent<RectTransform>()->Stretch();
    // Not made with Panel, which turns raycastTarget off: the dim has to stop pointers.
    auto* dim = root->AddComponent<Image>();
    dim->color = style.dim;
    return dim;
}

Image* UiKit::Panel(Transform* parent, const char* name, const UiBox& box, Color color, float radius) {
    GameObject* go = GameObject::Create(name, parent);
    Place(go, box);
    auto* img = go->AddComponent<Image>();
    img->color = color;
    img->cornerRadius = radius;
    // Holds for whatever is built on Panel; an element that should take presses must switch it on
    // again, as MakeButton does.
    img->raycastTarget = false;
    return img;
}

Image* UiKit::Card(Transform* parent, const char* name, const UiBox& box, float radius) const {
    Image* card = Panel(parent, name, box, style.card, radius);
    Lift(card, style.cardShadow);
    return card;
}

Image* UiKit::Disc(Transform* parent, const char* name, const UiBox& box, Color color) {
    // Half the width as radius gives a circle only when the box is square.
    return Panel(parent, name, box, color, box.size.x * 0.5f);
}

Image* UiKit::Icon(Transform* parent, const char* name, const UiBox& box, const Sprite& sprite,
                   bool preserveAspect) {
    Image* img = Panel(parent, name, box, Color::White(), 0.f);
    img->sprite = sprite;
    img->preserveAspect = preserveAspect;
    return img;
}

void UiKit::Lift(Image* image, const UiShadow& shadow) {
    image->shadowColor = shadow.color;
    image->shadowOffset = shadow.offset;
}

Text* UiKit::Label(Transform* parent, const char* name, const UiBox& box, float fontSize, Color color,
                   const std::string& text) {
    GameObject* go = GameObject::Create(name, parent);
    Place(go, box);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

// Also works on an object without a Button, which then just gets the text. A screen's own tooltip
// words must be set before this call to be kept.
Text* UiKit::Caption(Transform* button, const std::string& text) const {
    // The box hangs from the button's lower edge by its own bottom: 50 high and moved down 56, it
    // spans 6 to 56 units below that edge.
    Text* t = Label(button, "Caption", {Vector2(260, 50), Vector2(0, -kCaptionReach), UiBox::kBottom},
                    style.captionSize, style.ink, text);
    t->wrap = false;
    BoardInk::Mark(t);
    // The caption names the button for its tooltip too, unless the screen gave it other words;
    // being printed, it shows as a tooltip only with the button's key.
    if (Button* b = button->gameObject()->GetComponent<Button>()) {
        if (b->tooltip.empty()) b->tooltip = text;
        b->labelShown = true;
    }
    return t;
}

Button* UiKit::RoundButton(Transform* parent, const char* name, const UiBox& box, Color color,
                           const std::string& glyph, float glyphSize, std::function<void()> onClick) const {
    // The height in the box is ignored: a size of 180 x 100 becomes 180 x 180, so that the radius
    // of 90 makes a full circle.
    UiBox round = box;
    round.size = Vector2(box.size.x);
    return MakeButton(parent, name, round, color, box.size.x * 0.5f, style.roundButtonShadow, "Glyph", glyph,
                      glyphSize, std::move(onClick));
}

Button* UiKit::PillButton(Transform* parent, const char* name, const UiBox& box, Color color,
                          const std::string& caption, float fontSize, std::function<void()> onClick) const {
    // Half the height as radius rounds the ends fully: a 400 x 120 pill gets a radius of 60.
    Button* b = MakeButton(parent, name, box, color, box.size.y * 0.5f, style.pillButtonShadow, "Label",
                           caption, fontSize, std::move(onClick));
    b->tooltip = caption;
    // With an empty caption no words are in view, so the button is not marked as labelled.
    b->labelShown = !caption.empty();
    return b;
}

// The common part of round and pill buttons: a panel as the face, its shadow, the Button on the
// same object and the text as a child. The callers differ in radius, shadow and the child's name,
// and only PillButton sets the tooltip.
Button* UiKit::MakeButton(Transform* parent, const char* name, const UiBox& box, Color color, float radius,
                          const UiShadow& shadow, const char* labelName, const std::string& caption,
                          float fontSize, std::function<void()> onClick) const {
    Image* img = Panel(parent, name, box, color, radius);
    img->raycastTarget = true;  // the button's own face takes the press
    Lift(img, shadow);
    auto* button = img->gameObject()->AddComponent<Button>();
    button->onClick.AddListener(std::move(onClick));
    // Label leaves raycastTarget off, so a press on the words goes to the face beneath. The ink is
    // chosen once, from the colour given here; recolouring the face later does not update it.
    Text* label = Label(img->transform(), labelName, {box.size}, fontSize, style.InkOn(color), caption);
    // Replaces the fixed box, so the text follows the face if the button is resized.
    label->GetComponent<RectTransform>()->Stretch();
    return button;
}

}  // namespace quillow
