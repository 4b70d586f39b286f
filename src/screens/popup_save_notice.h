// PopupSaveNotice: tells the player at start that the save could not be read: that it was
// damaged, what was carried into the new save, and where the old file was moved; and, at any
// time, that progress is not being saved and why. Built by the scene builder under the canvas,
// inactive; the builder shows it when PlayerPrefs::Open moved a file aside, and its watcher
// when saving stops. A modal screen: OK, Return and the back action close it.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/prefs/player_prefs.h"
#include "screens/screen_stack.h"

namespace quillow {

class GameObject;
class Text;
class UiKit;

class PopupSaveNotice final : public UiScreen {
public:
    PopupSaveNotice() { modal = true; }

    ObjectRef<Text> titleTxt;
    ObjectRef<Text> messageTxt;  // what happened and what was recovered
    ObjectRef<Text> pathTxt;     // where the old file is now
    ObjectRef<GameObject> btnOk;

    // Fills the lines from what Open reported and shows the notice.
    void Show(const PlayerPrefs::OpenReport& report);
    // Says that progress is not being saved, and why.
    void ShowNotSaving(const std::string& reason);
    void OnButtonOk();
    void OnSubmit() override { OnButtonOk(); }
};

// The notice's title and message for a report; coins and level are read from the stored
// settings as the recovery left them.
struct SaveNoticeText {
    std::string title;
    std::string message;
    std::string path;
};
SaveNoticeText DescribeOpenReport(const PlayerPrefs::OpenReport& report);
// The notice's lines while the save cannot be written (PlayerPrefs::NotSavingReason).
SaveNoticeText DescribeNotSaving(const std::string& reason, const PlayerPrefs::OpenReport& report);

// Watches, once a frame, whether the game's changes reach the save: when they stop, it shows
// the notice once (after any notice already open), and again only after saving has worked in
// between. Lives on its own object beside the notice, always active.
class SaveNoticeWatch final : public Component {
public:
    ObjectRef<PopupSaveNotice> notice;
    void Update() override;

private:
    bool told_ = false;  // this spell of not saving has been shown
};

// Builds the notice under the screen canvas with the interface kit, inactive.
PopupSaveNotice* BuildPopupSaveNotice(GameObject* canvas, const UiKit& kit);

}  // namespace quillow
