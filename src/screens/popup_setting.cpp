/*
 * Builds the settings popup and keeps its switches, volume sliders and name row in step with the
 * stored settings. A switch press goes through Toggle, which tells the running service through
 * onChange, stores the value and redraws the row. A slider does the same through SetLevel, except
 * that a drag is heard at once and stored on release. The music and sound rows pair a switch with
 * a slider over the same two keys, and each redraws the other after a change. Rows are stacked in
 * the order they are added, and the card grows with them.
 */
#include "screens/popup_setting.h"

#include <algorithm>
#include <cmath>

#include "platform/backends/server_games_service.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/player_settings.h"
#include "progress/stored_keys.h"
#include "screens/fit_to_canvas.h"
#include "screens/layout_helpers.h"
#include "screens/popup_name.h"
#include "screens/ui_kit.h"
#include "services/analytics_controller.h"
#include "services/notification_controller.h"
#include "services/sound_manager.h"

namespace quillow {

namespace {
// The distance from one row's top to the next; the rows themselves are built 20 units shorter,
// which leaves the gap between them.
constexpr float kRowHeight = 150.f;
constexpr float kRowsTop = -200.f;  // the first row's top, below the card's band
}  // namespace

// ---- SettingSwitch ----

bool SettingSwitch::On() const {
    return PlayerSettings::Switch(key, defaultValue) == 1;
}

// look[0] is the OFF pill and look[1] the ON pill; exactly one of them is shown, according to the
// stored value.
void SettingSwitch::SetStatus() {
    const bool on = On();
    if (GameObject* o = look[1].get()) o->SetActive(on);
    if (GameObject* o = look[0].get()) o->SetActive(!on);
}

void SettingSwitch::Toggle() {
    // The stored value decides, whatever the services hold right now.
    const int value = PlayerSettings::Switch(key, defaultValue) == 1 ? 0 : 1;
    // Called before the new value is stored, so a callback has to go by its argument and not read
    // this key back.
    if (onChange) onChange(value);
    PlayerSettings::SetSwitch(key, value);
    SetStatus();
}

// ---- SettingSlider ----

void SettingSlider::SetStatus() {
    // Both keys are needed, because the level shown depends on the switch as well as on the stored
    // volume.
    ShowLevel(PlayerSettings::VolumeLevel(levelKey, switchKey));
}

// Draws a level without storing it or calling onChange, so a drag and the paired switch can use it
// freely. Out-of-range input is clamped to 0..100.
void SettingSlider::ShowLevel(int level) {
    level_ = std::clamp(level, 0, 100);
    const float f = PlayerSettings::VolumeOf(level_);
    if (Image* i = fill.get()) i->fillAmount = f;
    // The knob's position is measured from the middle of the bar: on a 280 wide bar a fraction of
    // 0 gives -140, 0.75 gives 70 and 1 gives 140.
    if (RectTransform* k = knob.get())
        if (RectTransform* t = track.get()) k->SetAnchoredPosition(Vector2(t->sizeDelta.x * (f - 0.5f), 0.f));
}

// The full change: draw, apply, store, then redraw the switch. onChange and the store get level_,
// which ShowLevel has clamped, and the switch comes last because it reads its state from the
// store.
void SettingSlider::SetLevel(int level) {
    ShowLevel(level);
    if (onChange) onChange(level_);
    PlayerSettings::SetVolumeLevel(levelKey, switchKey, level_);
    if (SettingSwitch* s = sw.get()) s->SetStatus();
}

void SettingSlider::Update() {
    EventSystem* events = EventSystem::current();
    Button* area = hit.get();
    RectTransform* bar = track.get();
    if (!events || !area || !bar) return;
    // The drag is followed by polling which button is held, so it goes on when the pointer slides
    // off the press area, for as long as the event system still reports that button as pressed.
    if (events->pressedButton() == area) {
        // The pointer's place along the bar is the level, also beyond its ends while held.
        const Vector2 at = Input::touchCount() > 0
                               ? Input::touches().front().position
                               : Vector2(Input::mousePosition().x, Input::mousePosition().y);
        // Corner 0 is the bar's left end and corner 2 its right end, in the same coordinates as
        // the pointer.
        Vector3 c[4];
        bar->GetWorldCorners(c);
        const float width = c[2].x - c[0].x;
        // With the bar from x = 400 to 680, a pointer at 540 gives 140 / 280 * 100 = 50, and one
        // at 750 gives 125, which is clamped to 100. A bar without width keeps the present level.
        const int level = width > 0.f ? int(std::lround((at.x - c[0].x) / width * 100.f)) : level_;
        // Set even when the level has not moved, so that a plain tap is stored on release too.
        dragging_ = true;
        // The clamped value is compared, so holding the pointer beyond an end does not call
        // onChange again every frame.
        if (std::clamp(level, 0, 100) != level_) {
            ShowLevel(level);
            if (onChange) onChange(level_);
        }
    } else if (dragging_) {
        // Stored once the press ends, not at every step of the drag.
        dragging_ = false;
        SetLevel(level_);
    }
    // Arrow keys act only while this slider has the focus. Each press is stored at once, and
    // SetLevel clamps a step past either end.
    if (events->focusedButton() == area) {
        if (Input::GetKeyDown(KeyCode::LeftArrow)) SetLevel(level_ - kKeyStep);
        if (Input::GetKeyDown(KeyCode::RightArrow)) SetLevel(level_ + kKeyStep);
    }
}

// ---- PopupSetting ----

void PopupSetting::Show() {
    // The slide-out ends by calling Hide, which must not switch off a popup that has been opened
    // again.
    if (leaving()) Tween::Kill(gameObject());  // shown again while it slides out
    if (gameObject()->activeSelf())
        Arrive();
    else
        gameObject()->SetActive(true);
    // Levels and the name are read afresh at each showing, since they can change while the popup
    // is closed.
    for (auto& s : sliders)
        if (s) s->SetStatus();
    ShowName();
    ++showCount;
    // After HideFx the root rests at x = -800, so a later showing slides in from the left; an
    // interrupted slide-out turns back from where it had got to.
    Tween::LocalMove(transform(), Vector3(0.f), 0.2f);
}

// The object stays active during the slide, and only the end of the tween switches it off. Until
// then Show can still turn it back.
void PopupSetting::HideFx() {
    BeginLeave();
    ObjectRef<PopupSetting> self(this);
    Tween::LocalMove(transform(), Vector3(-800.f, 0.f, 0.f), 0.2f).OnComplete([self] {
        if (PopupSetting* p = self.get()) p->Hide();
    });
}

void PopupSetting::Hide() {
    gameObject()->SetActive(false);
}

void PopupSetting::Start() {
    SetVibrationStatus();
    SetSoundStatus();
    SetMusicStatus();
    for (auto& s : switches)
        if (s) s->SetStatus();
    for (auto& s : sliders)
        if (s) s->SetStatus();
}

// Finds a slider by its volume key, not by the key of its switch; null when there is none, which
// callers have to check.
SettingSlider* PopupSetting::Slider(std::string_view levelKey) const {
    for (const auto& s : sliders)
        if (s && s->levelKey == levelKey) return s.get();
    return nullptr;
}

SettingSwitch* PopupSetting::Switch(std::string_view key) const {
    for (const auto& s : switches)
        if (s && s->key == key) return s.get();
    return nullptr;
}

// Makes a row, places it below the earlier ones and registers it for lookup by key. onChange is
// not called here, so adding a row leaves the service as it is. Returns null if makeRow is unset
// or yields nothing.
SettingSwitch* PopupSetting::AddSwitch(const std::string& label, std::string_view key,
                                       std::function<void(int value)> onChange) {
    if (!makeRow) return nullptr;
    SettingSwitch* row = makeRow(label, key);
    if (!row) return nullptr;
    row->onChange = std::move(onChange);
    if (auto* rt = row->GetComponent<RectTransform>()) PlaceRow(*rt);
    switches.push_back(row);
    // Drawn with the row's initial defaultValue; a caller that changes the default afterwards has
    // to call SetStatus again.
    row->SetStatus();
    return row;
}

// Each call takes the next place, so it must run once per row and in display order: the first row
// sits at -200, the second at -350.
void PopupSetting::PlaceRow(RectTransform& row) {
    row.SetAnchoredPosition(Vector2(0.f, kRowsTop - float(placedRows_) * kRowHeight));
    ++placedRows_;
    // The card grows with its rows.
    if (Transform* r = rows.get())
        if (auto* card = r->GetComponent<RectTransform>()) {
            // The space above the rows, the rows and 60 units below them: six rows give 200 + 900
            // + 60 = 1160, a seventh makes it 1310.
            card->sizeDelta.y = -kRowsTop + float(placedRows_) * kRowHeight + 60.f;
            // A short window shrinks the whole card rather than cutting rows off.
            if (auto* fit = r->GetComponent<FitToCanvas>())
                fit->content = Rect{-card->sizeDelta.x * 0.5f, -card->sizeDelta.y * 0.5f, card->sizeDelta.x,
                                    card->sizeDelta.y};
        }
}

// Takes the name from the active server service, or shows an empty one without it.
void PopupSetting::ShowName() {
    ServerGamesService* server = ServerGamesService::Active();
    if (Text* t = nameText.get()) t->text = server ? server->identity().name : std::string();
}

void PopupSetting::OpenNameEntry() {
    ServerGamesService* server = ServerGamesService::Active();
    // Needs both the entry and a server, since the server's current name is the text to start
    // from.
    if (PopupName* entry = nameEntry.get(); entry && server) entry->Open(server->identity().name);
}

void PopupSetting::SetMusicStatus() {
    if (SettingSwitch* s = Switch(keys::kMusic)) s->SetStatus();
}
void PopupSetting::SetSoundStatus() {
    if (SettingSwitch* s = Switch(keys::kSound)) s->SetStatus();
}
void PopupSetting::SetVibrationStatus() {
    if (SettingSwitch* s = Switch(keys::kHaptic)) s->SetStatus();
}

// This and the OnButton methods below go through the same Toggle as a press on the row, so the
// service, the store and the look change together. Without the row they do nothing.
void PopupSetting::OnButtonSound() {
    if (SettingSwitch* s = Switch(keys::kSound)) s->Toggle();
}
void PopupSetting::OnButtonMusic() {
    if (SettingSwitch* s = Switch(keys::kMusic)) s->Toggle();
}
void PopupSetting::OnButtonVibration() {
    if (SettingSwitch* s = Switch(keys::kHaptic)) s->Toggle();
}
void PopupSetting::OnButtonShareUsage() {
    if (SettingSwitch* s = Switch(keys::kShareUsageData)) s->Toggle();
}
void PopupSetting::OnButtonReminders() {
    if (SettingSwitch* s = Switch(keys::kRemindersConsent)) s->Toggle();
}
// Asks the notification controller, not the row, so the answer does not depend on the row having
// been built.
bool PopupSetting::RemindersOn() const {
    return NotificationController::Consent();
}

// ---- the scene's popup ----

PopupSetting* BuildPopupSetting(GameObject* canvas, const UiKit& kit) {
    const UiStyle& look = kit.style;
    GameObject* root = GameObject::Create("PopupSetting", canvas->transform());
    kit.Backdrop(root);
    PopupSetting* popup = root->AddComponent<PopupSetting>();
    ObjectRef<PopupSetting> ref(popup);
    GameObject* safe = UiKit::Layer(root->transform(), "Safe");
    root->AddComponent<SafeAreaFitter>()->SafeAreaTransform = safe->GetComponent<RectTransform>();
    // The height of 300 is provisional; PlaceRow sets the real one as rows arrive.
    Image* card = kit.Card(safe->transform(), "Card", {Vector2(860, 300)}, 48.f);
    Transform* c = card->transform();
    // PlaceRow finds the card through rows and its FitToCanvas on the same object, so both are set
    // up before the first row is added.
    popup->rows = c;
    c->gameObject()->AddComponent<FitToCanvas>();
    Image* band = UiKit::Panel(c, "Band", {Vector2(860, 150), Vector2(0), UiBox::kTop}, look.band, 48.f);
    UiKit::Label(band->transform(), "Title", {Vector2(600, 150)}, look.titleSize * 0.8f, look.buttonInk,
                 "Settings")
        ->wrap = false;
    kit.RoundButton(c, "BtnClose", {Vector2(100), Vector2(-25, -25), UiBox::kTopRight}, look.home, "\u2715",
                    look.smallGlyphSize * 0.8f, [ref] {
                        if (PopupSetting* p = ref.get()) p->HideFx();
                    });

    // makeRow is kept in the popup and can be called after this function returns, so it holds its
    // own copy of the kit and not a reference to the caller's.
    const UiKit rowKit = kit;
    popup->makeRow = [c, rowKit](const std::string& label, std::string_view key) -> SettingSwitch* {
        const UiStyle& st = rowKit.style;
        GameObject* row = GameObject::Create("Switch", c);
        UiKit::Place(row, {Vector2(760, kRowHeight - 20.f), Vector2(0), UiBox::kTop});
        SettingSwitch* sw = row->AddComponent<SettingSwitch>();
        sw->key = std::string(key);
        Text* name = UiKit::Label(row->transform(), "Label", {Vector2(480, 100), Vector2(0), UiBox::kLeft},
                                  st.bodySize, st.cardInk, label);
        name->alignment = TextAnchor::MiddleLeft;
        ObjectRef<SettingSwitch> s(sw);
        // Both pills share this action: whichever is showing, a press flips the stored value.
        auto press = [s] {
            if (SettingSwitch* w = s.get()) w->Toggle();
        };
        // Two looks of one switch: a grey "OFF" pill and a green "ON" pill in the same place.
        Button* off =
            rowKit.PillButton(row->transform(), "Off", {Vector2(210, 96), Vector2(0), UiBox::kRight},
                              Color(0.72f, 0.75f, 0.82f, 1.f), "OFF", st.smallButtonSize * 0.8f, press);
        Button* on = rowKit.PillButton(row->transform(), "On", {Vector2(210, 96), Vector2(0), UiBox::kRight},
                                       st.go, "ON", st.smallButtonSize * 0.8f, press);
        // The order matters: SetStatus takes index 0 as off and 1 as on.
        sw->look = {off->gameObject(), on->gameObject()};
        return sw;
    };

    // Volumes: a switch turned off silences its sound; on, it plays at its slider's level
    // (half volume until the slider is moved). The slider shows the same.
    auto setMusic = [](int level) {
        // Without a sound manager nothing is applied, but the caller still stores the setting.
        if (SoundManager* m = SoundManager::Instance) {
            const float x = PlayerSettings::VolumeOf(level);
            m->MusicVolume = x;
            m->SetVolumeMusic(x);
        }
    };
    auto setSound = [](int level) {
        if (SoundManager* m = SoundManager::Instance) m->SoundVolume = PlayerSettings::VolumeOf(level);
    };
    // Makes the onChange of a volume switch: off applies level 0, on applies the level that
    // LevelWhenOn gives for the key. The key is copied into a string because the returned function
    // outlives the view passed in.
    auto volumeSwitch = [ref](std::string_view levelKey, std::function<void(int)> set) {
        const std::string key(levelKey);
        return [ref, key, set](int value) {
            const int level = value == 1 ? PlayerSettings::LevelWhenOn(key) : 0;
            set(level);
            // ShowLevel and not SetLevel: the slider drops to 0 on screen, but the 0 is not stored
            // as its level, and set is not run a second time.
            if (PopupSetting* p = ref.get())
                if (SettingSlider* s = p->Slider(key)) s->ShowLevel(level);
        };
    };
    // Adds a volume slider to an existing switch row. The label is cut from 480 to 170 units to
    // make room: the slider takes 180 to 510, and the 210 wide pill starts at 550 in the 760 wide
    // row.
    auto addSlider = [&](SettingSwitch* row, std::string_view levelKey, std::string_view switchKey,
                         std::function<void(int)> set) {
        if (!row) return;
        Transform* r = row->transform();
        if (Text* name = r->Find("Label") ? r->Find("Label")->GetComponent<Text>() : nullptr)
            name->GetComponent<RectTransform>()->sizeDelta.x = 170.f;
        // The press area is taller than the bar, so the bar is easy to catch.
        Image* area = UiKit::Panel(r, "Slider", {Vector2(330, 100), Vector2(180, 0), UiBox::kLeft},
                                   Color(0.f, 0.f, 0.f, 0.f), 0.f);
        // The panel is fully transparent and there just to catch the press.
        area->raycastTarget = true;
        Button* press = area->gameObject()->AddComponent<Button>();
        press->tooltip = "Volume (Left / Right)";
        const float barWidth = 280.f;
        Image* bar = UiKit::Panel(area->transform(), "Track", {Vector2(barWidth, 18)},
                                  Color(0.72f, 0.75f, 0.82f, 1.f), 9.f);
        Image* filled = UiKit::Panel(bar->transform(), "Fill", {Vector2(barWidth, 18)}, look.go, 9.f);
        Image* knob = UiKit::Disc(bar->transform(), "Knob", {Vector2(54)}, look.go);
        UiKit::Disc(knob->transform(), "Dot", {Vector2(26)}, Color::White());
        SettingSlider* slider = area->gameObject()->AddComponent<SettingSlider>();
        slider->levelKey = std::string(levelKey);
        slider->switchKey = std::string(switchKey);
        // Update compares this button with the pressed and the focused one to know that the slider
        // is in use.
        slider->hit = press;
        slider->track = bar->GetComponent<RectTransform>();
        slider->fill = filled;
        slider->knob = knob->GetComponent<RectTransform>();
        slider->sw = row;
        slider->onChange = std::move(set);
        popup->sliders.push_back(slider);
        // Comes after the parts are linked, because drawing the level needs the fill, the knob and
        // the track.
        slider->SetStatus();
    };
    // The same setter goes to the switch and to the slider, so both apply a level in the same way.
    addSlider(popup->AddSwitch("Music", keys::kMusic, volumeSwitch(keys::kMusicVolume, setMusic)),
              keys::kMusicVolume, keys::kMusic, setMusic);
    addSlider(popup->AddSwitch("Sound", keys::kSound, volumeSwitch(keys::kSoundVolume, setSound)),
              keys::kSoundVolume, keys::kSound, setSound);
    popup->AddSwitch("Vibration", keys::kHaptic, [](int value) {
        if (SoundManager* m = SoundManager::Instance) m->haptic = value;
    });
    // Read where it is drawn (GameController), so the switch needs no action of its own.
    popup->AddSwitch("Path preview on hover", keys::kPathPreview, [](int) {});
    // Off stops keeping and sending events and drops what still waits; never asked reads as off.
    SettingSwitch* share =
        popup->AddSwitch("Share anonymous usage data", keys::kShareUsageData,
                         [](int value) { AnalyticsController::SetShareUsageData(value == 1); });
    if (share) {
        // AddSwitch has already drawn the row with its initial default, so it is drawn again once
        // the default is off.
        share->defaultValue = 0;
        share->SetStatus();
    }
    // Never asked reads as off: nothing is scheduled without a yes.
    SettingSwitch* reminders = popup->AddSwitch("Reminders", keys::kRemindersConsent, [](int value) {
        NotificationController::SetConsent(value == 1);
    });
    if (reminders) {
        reminders->defaultValue = 0;
        reminders->SetStatus();
    }
    // The name on the server's boards; a local leaderboard shows no names of others.
    if (ServerGamesService::Active()) {
        // Decided once, while building: a server that becomes active later does not add the row.
        GameObject* row = GameObject::Create("NameRow", c);
        UiKit::Place(row, {Vector2(760, kRowHeight - 20.f), Vector2(0), UiBox::kTop});
        Text* label = UiKit::Label(row->transform(), "Label", {Vector2(220, 100), Vector2(0), UiBox::kLeft},
                                   look.bodySize, look.cardInk, "Name");
        label->alignment = TextAnchor::MiddleLeft;
        Button* button =
            kit.PillButton(row->transform(), "BtnName", {Vector2(520, 96), Vector2(0), UiBox::kRight},
                           look.quiet, "", look.smallButtonSize * 0.8f, [ref] {
                               if (PopupSetting* p = ref.get()) p->OpenNameEntry();
                           });
        button->tooltip = "Change your name on the leaderboards";
        // The pill's own label, built empty, doubles as the display of the name.
        Text* name = button->gameObject()->GetComponentInChildren<Text>(true);
        name->color = look.cardInk;
        popup->nameButton = button;
        popup->nameText = name;
        // This row is no SettingSwitch, so it is placed directly and stays out of the switches
        // list.
        popup->PlaceRow(*row->GetComponent<RectTransform>());
        // Built under the canvas after the settings root, so it is drawn over the settings card
        // and not inside it.
        PopupName* entry = BuildPopupName(canvas, kit);
        entry->onKeep = [ref](const std::string& kept) {
            // The name is set first, because ShowName reads it back from the server service.
            if (ServerGamesService* server = ServerGamesService::Active()) server->SetName(kept);
            if (PopupSetting* p = ref.get()) p->ShowName();
        };
        popup->nameEntry = entry;
        popup->ShowName();
    }
    // These lookups are used without a null check and rely on the music, sound and vibration rows
    // added above; removing one of those rows means removing its line here.
    popup->musicStatus = popup->Switch(keys::kMusic)->look;
    popup->soundStatus = popup->Switch(keys::kSound)->look;
    popup->vibrationStatus = popup->Switch(keys::kHaptic)->look;
    root->SetActive(false);
    return popup;
}

}  // namespace quillow
