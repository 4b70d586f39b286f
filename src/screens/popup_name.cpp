/*
 * Edits a player's name on a modal card and hands it on once the name rules accept it. Open sets
 * the starting text; from then on Update passes typed characters and the Backspace and Delete keys
 * to methods that change text_, clear the old reason and redraw the field. Keep checks text_ and
 * either shows why it is refused or closes the card and calls onKeep. Text input is on just while
 * the card is active, through OnEnable and OnDisable.
 */
#include "screens/popup_name.h"

#include <cctype>

#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "rules/display_name.h"
#include "screens/ui_kit.h"

namespace quillow {

// The given name is taken unchecked, even if over the limit; Keep judges it later.
void PopupName::Open(const std::string& current) {
    text_ = current;
    if (Text* r = reason.get()) r->text.clear();
    ShowText();
    // Activating a card that is already active would not enable it again, so Arrive is called
    // directly.
    if (gameObject()->activeSelf())
        Arrive();
    else
        gameObject()->SetActive(true);
}

void PopupName::Type(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        // Takes in the continuation bytes (10xxxxxx) after the lead byte, so a character is added
        // whole or not at all: "é" is C3 A9, giving a length of 2.
        size_t len = 1;
        while (i + len < utf8.size() && (static_cast<unsigned char>(utf8[i + len]) & 0xc0) == 0x80) ++len;
        const std::string_view one = utf8.substr(i, len);
        i += len;
        // A control character (a tab, a pasted line break) is never part of a name.
        if (one.size() == 1 && static_cast<unsigned char>(one[0]) < 0x20) continue;
        // The limit counts characters, not bytes. Once it is reached the rest of the input is
        // dropped.
        if (Utf8Length(text_) >= kMaxNameChars) break;
        text_ += one;
    }
    if (Text* r = reason.get()) r->text.clear();
    ShowText();
}

void PopupName::Backspace() {
    text_ = DropLastUtf8Char(text_);
    if (Text* r = reason.get()) r->text.clear();
    ShowText();
}

// Returns false with the card still open and the text untouched, so the player can correct it.
bool PopupName::Keep() {
    const std::string why = WhyBadName(text_);
    if (!why.empty()) {
        // The rule's reason, as a sentence on the card: "The name is empty."
        std::string line = why + ".";
        // The added full stop means there is always a first character. The cast is needed because
        // toupper is undefined for negative char values.
        line[0] = char(std::toupper(static_cast<unsigned char>(line[0])));
        if (Text* r = reason.get()) r->text = line;
        return false;
    }
    // Copied, and the card closed, before the callback runs, so a callback that opens this card
    // again neither changes the name it was given nor gets its card closed.
    const std::string kept = text_;
    gameObject()->SetActive(false);
    if (onKeep) onKeep(kept);
    return true;
}

// Leaves onKeep uncalled; the abandoned text stays in text_ until the next Open replaces it.
void PopupName::Cancel() {
    gameObject()->SetActive(false);
}

// True tells the caller that the back action was used up here.
bool PopupName::OnBack() {
    Cancel();
    return true;
}

// Typed text goes in before the keys are read, so a Backspace in the same frame removes the newest
// character and Delete clears that too.
void PopupName::Update() {
    if (!Input::inputString().empty()) Type(Input::inputString());
    if (Input::GetKeyDown(KeyCode::Backspace)) Backspace();
    if (Input::GetKeyDown(KeyCode::Delete)) Clear();
}

void PopupName::Clear() {
    text_.clear();
    if (Text* r = reason.get()) r->text.clear();
    ShowText();
}

void PopupName::OnEnable() {
    UiScreen::OnEnable();
    Input::SetTextInput(true);
}

// Undoes OnEnable in reverse order. Keep, Cancel and back all close by deactivating, so each of
// them switches text input off here.
void PopupName::OnDisable() {
    Input::SetTextInput(false);
    UiScreen::OnDisable();
}

// The bar is a caret for display only; it is never in text_, so it is neither counted nor kept.
void PopupName::ShowText() {
    if (Text* f = field.get()) f->text = text_ + "|";
}

PopupName* BuildPopupName(GameObject* canvas, const UiKit& kit) {
    const UiStyle& look = kit.style;
    GameObject* root = GameObject::Create("PopupName", canvas->transform());
    kit.Backdrop(root);
    PopupName* popup = root->AddComponent<PopupName>();
    popup->modal = true;  // letters typed here are the name, never the board's keys
    ObjectRef<PopupName> self(popup);
    Transform* card = kit.Card(root->transform(), "Card", {Vector2(860, 660)}, 48.f)->transform();
    UiKit::Label(card, "Title", {Vector2(760, 110), Vector2(0, -30), UiBox::kTop}, look.titleSize * 0.7f,
                 look.cardInk, "Your name on the boards");
    Image* box = UiKit::Panel(card, "Field", {Vector2(760, 120), Vector2(0, 60)}, look.quiet, 24.f);
    Text* field = UiKit::Label(box->transform(), "Text", {Vector2(720, 110)}, look.bodySize, look.cardInk);
    field->alignment = TextAnchor::MiddleLeft;
    field->wrap = false;
    popup->field = field;
    popup->reason =
        UiKit::Label(card, "Reason", {Vector2(760, 70), Vector2(0, -35)}, look.captionSize, look.danger);
    // Uses the same constant that Type enforces, so the hint and the limit stay in step.
    UiKit::Label(card, "Hint", {Vector2(760, 60), Vector2(0, -95)}, look.captionSize, look.cardInk,
                 "1 to " + std::to_string(kMaxNameChars) + " characters (Delete clears)");
    Button* cancel = kit.PillButton(card, "BtnCancel", {Vector2(340, 120), Vector2(-190, 50), UiBox::kBottom},
                                    look.quiet, "Cancel", look.smallButtonSize, [self] {
                                        if (PopupName* p = self.get()) p->Cancel();
                                    });
    if (Text* t = cancel->gameObject()->GetComponentInChildren<Text>(true)) t->color = look.cardInk;
    kit.PillButton(card, "BtnKeep", {Vector2(340, 120), Vector2(190, 50), UiBox::kBottom}, look.go, "Keep",
                   look.smallButtonSize, [self] {
                       if (PopupName* p = self.get()) p->Keep();
                   });
    // Left inactive until Open activates it.
    root->SetActive(false);
    return popup;
}

}  // namespace quillow
