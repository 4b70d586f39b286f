// PopupSetting: the settings popup opened from the home screen: one switch row per stored flag
// (music, sound, vibration, sharing usage data, reminders), each shown from its stored value and
// flipping it when pressed; the music and sound rows also hold a volume slider, and with the
// studio's server named a "Name" row opens the entry of the name shown on its boards.
// Scene object under the canvas, inactive until GameController::ShowPopupSetting; its close
// control slides it out, the back action closes it at once. More rows are one AddSwitch each.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "screens/screen_stack.h"

namespace quillow {

class Button;
class GameObject;
class Image;
class PopupName;
class RectTransform;
class Text;
class Transform;
class UiKit;

// One switch of the popup: its on and off looks and the stored flag it shows (1 on, any other
// value off, default 1 when absent).
class SettingSwitch final : public Component {
public:
    std::string key;                            // the stored flag
    int defaultValue = 1;                       // what an absent flag reads as
    std::array<ObjectRef<GameObject>, 2> look;  // 0 the off look, 1 the on look
    // What a press does after the flag is flipped (the volume, the service to tell).
    std::function<void(int value)> onChange;

    bool On() const;
    // Shows the look of the stored value.
    void SetStatus();
    // Stores 1 - stored value, tells onChange, shows the new look.
    void Toggle();
};

// A volume slider in a switch row: 0..100 percent over the row's switch. Dragging (or Left and
// Right while it has the keyboard focus) changes the volume at once; the level and the switch
// (on exactly above 0) are stored when the press ends. Runs once per frame while shown.
class SettingSlider final : public Component {
public:
    std::string levelKey;                     // the stored level
    std::string switchKey;                    // the row's switch
    ObjectRef<Button> hit;                    // the press area over the track
    ObjectRef<RectTransform> track;           // the bar the pointer is measured on
    ObjectRef<Image> fill;                    // the part of the bar up to the level
    ObjectRef<RectTransform> knob;            // sits at the level
    ObjectRef<SettingSwitch> sw;              // shown again after a store
    std::function<void(int level)> onChange;  // the volume to use now
    static constexpr int kKeyStep = 10;

    int level() const { return level_; }
    // Shows the stored level (0 while the switch is off).
    void SetStatus();
    // Shows `level` without storing it.
    void ShowLevel(int level);
    // Sets the level as a drag would, tells onChange and stores it with its switch.
    void SetLevel(int level);

    void Update() override;

private:
    int level_ = 0;
    bool dragging_ = false;
};

class PopupSetting : public UiScreen {
public:
    // Index 0 the off look, 1 the on look, as the switch rows show them.
    std::array<ObjectRef<GameObject>, 2> soundStatus, vibrationStatus, musicStatus;
    std::vector<ObjectRef<SettingSwitch>> switches;  // rows, top first
    std::vector<ObjectRef<SettingSlider>> sliders;   // the volume sliders, music first
    ObjectRef<Transform> rows;                       // where AddSwitch puts a row
    std::function<SettingSwitch*(const std::string& label, std::string_view key)> makeRow;
    // The "Name" row, there only while the studio's server is named: the player's name on its
    // boards, and the entry that changes it (kept in the save and sent to the server).
    ObjectRef<Button> nameButton;
    ObjectRef<Text> nameText;
    ObjectRef<PopupName> nameEntry;

    // Activates the popup and slides it to local (0, 0, 0) over 0.2 s.
    void Show();
    // Slides it to local (-800, 0, 0) over 0.2 s, then Hide().
    void HideFx();
    void Hide();

    void OnButtonMusic();
    void OnButtonSound();
    void OnButtonVibration();
    void OnButtonShareUsage();
    // The reminders switch: flips the player's consent to reminders, kept in the save.
    void OnButtonReminders();
    bool RemindersOn() const;
    void SetMusicStatus();
    void SetSoundStatus();
    void SetVibrationStatus();

    // Adds a switch row under the others for a stored flag; `onChange` runs after each press.
    SettingSwitch* AddSwitch(const std::string& label, std::string_view key,
                             std::function<void(int value)> onChange = {});
    SettingSwitch* Switch(std::string_view key) const;
    // The slider of a stored level ("MusicVolume", "SoundVolume"), or null.
    SettingSlider* Slider(std::string_view levelKey) const;
    // Puts a row under the others and grows the card to hold it.
    void PlaceRow(RectTransform& row);
    // The name row: shows the server's name for this install; opening shows the entry with it.
    void ShowName();
    void OpenNameEntry();

    void Start() override;

    int showCount = 0;  // for the flow's scene tests

private:
    int placedRows_ = 0;
};

// Builds the settings popup with its music, sound and vibration rows under `canvas`.
PopupSetting* BuildPopupSetting(GameObject* canvas, const UiKit& kit);

}  // namespace quillow
