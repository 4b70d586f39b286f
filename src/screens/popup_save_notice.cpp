/*
 * Words and shows the notice about a save that could not be read or is not being written. Two free
 * functions turn a PlayerPrefs report into title, message and path, and the popup copies those
 * into its labels and activates itself. Show is called from outside with the report of a file that
 * was moved aside, while SaveNoticeWatch polls PlayerPrefs every frame and calls ShowNotSaving by
 * itself. Both notices share one popup and its three labels, so the watcher waits while the popup
 * is open.
 */
#include "screens/popup_save_notice.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "progress/saved_boards.h"
#include "progress/wallet.h"
#include "screens/ui_kit.h"

namespace quillow {

// Three outcomes: a file that is not damaged but unreadable, a damaged one with nothing recovered,
// and a damaged one with some settings carried over. The recovered settings must already be in the
// store, because coins and level are read from there and not from the report.
SaveNoticeText DescribeOpenReport(const PlayerPrefs::OpenReport& report) {
    SaveNoticeText t;
    t.path = "The old file was moved to\n" + report.movedTo.string();
    if (!report.damaged) {
        t.title = "Save not readable";
        t.message =
            "Your save file could not be read by this version of the game, so the game starts afresh.";
        return t;
    }
    t.title = "Save damaged";
    if (report.recovered == 0) {
        t.message =
            "Your save file was damaged and nothing could be recovered from it, so the game starts afresh.";
        return t;
    }
    // With 12 settings, 340 coins and stored level 6 this reads "12 settings were recovered into a
    // new save, 340 coins and level 7 among them."
    t.message = "Your save file was damaged. " + std::to_string(report.recovered) +
                (report.recovered == 1 ? " setting was" : " settings were") + " recovered into a new save";
    std::string what;
    if (const std::optional<int> coin = Wallet::Stored()) what = std::to_string(*coin) + " coins";
    // The stored level counts from 0, the player's from 1. A missing value is left out, along with
    // its joining word.
    if (const std::optional<int> level = SavedBoards::StoredCurrentLevel())
        what += (what.empty() ? "" : " and ") + std::string("level ") + std::to_string(*level + 1);
    if (!what.empty()) t.message += ", " + what + " among them";
    t.message += report.partial ? ". Some of it could not be read." : ".";
    return t;
}

SaveNoticeText DescribeNotSaving(const std::string& reason, const PlayerPrefs::OpenReport& report) {
    SaveNoticeText t;
    t.title = "Progress not saved";
    t.message = std::string(report.readOnly ? "Your save was loaded, but your progress is not being saved: "
                                            : "Your progress is not being saved: ") +
                reason + ". You can play on, but what you do now may be lost when the game closes.";
    // Without a known file the path line stays empty.
    if (!report.file.empty()) t.path = "The save file is\n" + report.file.string();
    return t;
}

void SaveNoticeWatch::Update() {
    const std::string& reason = PlayerPrefs::NotSavingReason();
    // Saving works again, so the next failure counts as a new one and is told again.
    if (reason.empty()) {
        told_ = false;
        return;
    }
    PopupSaveNotice* popup = notice.get();
    // A notice already open (the damaged save's) is read first; this one follows it.
    if (told_ || !popup || popup->gameObject()->activeSelf()) return;
    // told_ is set only once the notice is really shown; while another notice is open it stays
    // false and the next frame tries again.
    popup->ShowNotSaving(reason);
    told_ = true;
}

void PopupSaveNotice::ShowNotSaving(const std::string& reason) {
    // The last open report supplies the save's path and whether it was loaded read-only, which
    // changes the opening words.
    const SaveNoticeText t = DescribeNotSaving(reason, PlayerPrefs::LastOpenReport());
    if (Text* x = titleTxt.get()) x->text = t.title;
    if (Text* x = messageTxt.get()) x->text = t.message;
    if (Text* x = pathTxt.get()) x->text = t.path;
    gameObject()->SetActive(true);
}

void PopupSaveNotice::Show(const PlayerPrefs::OpenReport& report) {
    const SaveNoticeText t = DescribeOpenReport(report);
    if (Text* x = titleTxt.get()) x->text = t.title;
    if (Text* x = messageTxt.get()) x->text = t.message;
    if (Text* x = pathTxt.get()) x->text = t.path;
    gameObject()->SetActive(true);
}

void PopupSaveNotice::OnButtonOk() {
    // The watcher's told_ is left alone, so closing the notice does not bring it straight back.
    gameObject()->SetActive(false);
}

PopupSaveNotice* BuildPopupSaveNotice(GameObject* canvas, const UiKit& kit) {
    GameObject* root = GameObject::Create("PopupSaveNotice", canvas->transform());
    kit.Backdrop(root);
    PopupSaveNotice* popup = root->AddComponent<PopupSaveNotice>();
    Transform* card = kit.Card(root->transform(), "Card", {Vector2(960, 900), Vector2(0)}, 56.f)->transform();
    // The three labels are built without text; Show or ShowNotSaving fills them before the popup
    // appears.
    popup->titleTxt = UiKit::Label(card, "Title", {Vector2(880, 130), Vector2(0, -60), UiBox::kTop},
                                   kit.style.titleSize * 3 / 4, kit.style.cardInk);
    popup->messageTxt = UiKit::Label(card, "Message", {Vector2(860, 300), Vector2(0, -200), UiBox::kTop},
                                     kit.style.bodySize * 0.85f, kit.style.cardInk);
    // A full path is long: it wraps in the small caption size.
    popup->pathTxt = UiKit::Label(card, "Path", {Vector2(860, 160), Vector2(0, 215), UiBox::kBottom},
                                  kit.style.captionSize, kit.style.cardInk);
    ObjectRef<PopupSaveNotice> self(popup);
    Button* ok = kit.PillButton(card, "BtnOk", {Vector2(360, 130), Vector2(0, 60), UiBox::kBottom},
                                kit.style.go, "OK", kit.style.smallButtonSize, [self] {
                                    if (PopupSaveNotice* p = self.get()) p->OnButtonOk();
                                });
    popup->btnOk = ok->gameObject();
    root->SetActive(false);
    // The watcher hangs from the canvas and not from the popup's root, which was just made
    // inactive.
    GameObject* watchObj = UiKit::Layer(canvas->transform(), "SaveNoticeWatch");
    watchObj->AddComponent<SaveNoticeWatch>()->notice = popup;
    return popup;
}

}  // namespace quillow
