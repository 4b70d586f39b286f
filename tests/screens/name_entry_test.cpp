// The settings' "Name" row and its entry, with the studio's server named: the keys the entry
// takes, a bad name refused with its reason on the card, and a kept name stored and shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/server_games_service.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "progress/player_settings.h"
#include "screens/popup_name.h"
#include "screens/popup_setting.h"
#include "screens/screen_stack.h"
#include "support/files.h"
#include "support/scene_test.h"

namespace quillow {
namespace {

using test::TestScene;
using test::TestSceneOptions;

// A server service that nothing answers (the discard port), made active for the scene.
struct UnansweredServer {
    // Members are destroyed in reverse order: the service goes first, while the local service and
    // the folder holding its outbox file still exist.
    test::TempDir dir{"name-entry"};
    LocalGamesService local;
    std::unique_ptr<ServerGamesService> service;
    UnansweredServer() {
        local.OpenFile(":memory:");
        ServerGamesOptions options;
        options.url = "http://127.0.0.1:9";
        options.outboxFile = dir.path() / "score_outbox.db";
        // A short timeout, since no request here gets an answer.
        options.httpTimeoutSeconds = 1;
        // The install and token come from the stored settings, so PlayerPrefs must be open before
        // this struct is built. The name is fixed to "Ann", whatever is stored.
        const PlayerSettings::ServerAccount a = PlayerSettings::LoadServerAccount();
        service = std::make_unique<ServerGamesService>(
            options, local, ServerIdentity{a.install, a.token, "Ann"}, ServerRun{},
            [](const ServerIdentity& id) {
                // This callback carries a kept name from the service to the settings, and the
                // "PlayerName" checks below depend on it.
                PlayerSettings::SaveServerIdentity(id.install, id.token, id.name);
            },
            ServerGamesService::SaveRun{});
        // Must happen before the TestScene is built, because the settings popup has a name row
        // only when a server is active. The destructor clears it again so that a later test can
        // start without one.
        ServerGamesService::SetActive(service.get());
    }
    ~UnansweredServer() { ServerGamesService::SetActive(nullptr); }
};

// Sends a key as a down and up pair, then runs two frames so the caller can check the result at
// once. It produces no text; letters go through Type.
void Press(TestScene& s, KeyCode key) {
    Input::Enqueue({InputEvent::KeyDown(key), InputEvent::KeyUp(key)});
    s.Step(2);
}

void Type(TestScene& s, const std::string& utf8) {
    Input::Enqueue(InputEvent::TextInput(utf8));
    s.Step();
}

TEST(NameEntryTest, KeysEditTheNameAndReturnKeepsOnlyAGoodOne) {
    PlayerPrefs::OpenInMemory();
    {
        // The inner block ends the scene first, then the server, and both before PlayerPrefs
        // closes. Declaring the scene after the server gives that order.
        UnansweredServer server;
        TestScene s(TestSceneOptions{});
        s.Step();
        s.gc->ShowPopupSetting();
        s.StepSeconds(0.5f);
        PopupSetting* p = s.settings;
        ASSERT_NE(p->nameButton.get(), nullptr);
        PopupName* entry = p->nameEntry.get();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(p->nameText->text, "Ann");

        // Tab to the row and Enter open the entry, as a click does.
        for (int i = 0; i < 12 && EventSystem::current()->focusedButton() != p->nameButton.get(); ++i)
            Press(s, KeyCode::Tab);
        // The loop gives up after 12 Tabs, so a row the keyboard can't reach fails here instead of
        // hanging the test.
        ASSERT_EQ(EventSystem::current()->focusedButton(), p->nameButton.get());
        Press(s, KeyCode::Return);
        ASSERT_TRUE(entry->gameObject()->activeSelf());
        EXPECT_TRUE(Input::textInput()) << "the window takes text while the entry is open";
        // The entry opens filled with the current name, which is why the cases below type onto
        // "Ann".
        EXPECT_EQ(entry->text(), "Ann");
        Press(s, KeyCode::Escape);
        EXPECT_FALSE(entry->gameObject()->activeSelf());
        EXPECT_FALSE(Input::textInput());
        EXPECT_TRUE(p->gameObject()->activeSelf()) << "Escape closes the entry only";

        // When key is set, the text is ignored: {"e"} types a letter, {"", back} presses
        // Backspace.
        struct Step {
            std::string text;             // typed, or
            KeyCode key = KeyCode::None;  // pressed
        };
        struct Case {
            const char* what;
            std::vector<Step> steps;
            KeyCode end;         // Return or Escape
            std::string shown;   // in the entry before the end key
            std::string reason;  // on the card after Return; empty: the name was kept
            std::string stored;  // "PlayerName" afterwards
        };
        const KeyCode back = KeyCode::Backspace;
        // Holds 21 letters despite its name: with the 3 of "Ann" they make 24, the longest name.
        // The "yyy" typed after them is dropped, and the cut name is still accepted.
        const std::string twentyFour(21, 'x');
        // The two bytes \xc3\xab are one UTF-8 letter, and a single Backspace must remove both, or
        // a broken byte would stay in the name. The "emptied" case presses Backspace four times on
        // three letters, so the last press meets an empty entry and must do nothing. In "control
        // characters" the newline inside typed text neither enters the name nor submits it. Three
        // spaces are shown as typed but refused as empty on Return.
        const Case cases[] = {
            {"typed letters", {{"e"}, {" Lee"}}, KeyCode::Return, "Anne Lee", "", "Anne Lee"},
            {"backspace", {{"", back}}, KeyCode::Return, "An", "", "An"},
            {"a letter of two bytes goes whole",
             {{"\xc3\xab"}, {"", back}, {"\xc3\xab"}},
             KeyCode::Return,
             "Ann\xc3\xab",
             "",
             "Ann\xc3\xab"},
            {"past the longest name",
             {{twentyFour + "yyy"}},
             KeyCode::Return,
             "Ann" + twentyFour,
             "",
             "Ann" + twentyFour},
            {"control characters are not taken", {{"a\tb\n"}}, KeyCode::Return, "Annab", "", "Annab"},
            {"escape keeps the old name", {{"zzz"}}, KeyCode::Escape, "Annzzz", "", "Ann"},
            {"emptied",
             {{"", back}, {"", back}, {"", back}, {"", back}},
             KeyCode::Return,
             "",
             "The name is empty.",
             "Ann"},
            {"delete clears it all", {{"", KeyCode::Delete}, {"Bo"}}, KeyCode::Return, "Bo", "", "Bo"},
            {"only spaces",
             {{"", back}, {"", back}, {"", back}, {"   "}},
             KeyCode::Return,
             "   ",
             "The name is empty.",
             "Ann"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Puts the name back to "Ann", since an earlier case may have kept another one.
            // ShowName then refreshes the row, and the tap opens the entry on that name.
            server.service->SetName("Ann");
            p->ShowName();
            s.TapButton(p->nameButton->gameObject());
            s.Step();
            ASSERT_TRUE(entry->gameObject()->activeSelf());
            for (const Step& st : c.steps)
                if (st.key != KeyCode::None)
                    Press(s, st.key);
                else
                    Type(s, st.text);
            EXPECT_EQ(entry->text(), c.shown);
            Press(s, c.end);
            if (!c.reason.empty()) {
                EXPECT_TRUE(entry->gameObject()->activeSelf()) << "a refused name keeps the entry open";
                EXPECT_EQ(entry->reason->text, c.reason);
                // The extra letter shows that editing clears the reason. Escape then drops the
                // edit, so the stored name must still be "Ann".
                Type(s, "x");
                EXPECT_EQ(entry->reason->text, "") << "the reason goes with the next edit";
                Press(s, KeyCode::Escape);
            }
            EXPECT_FALSE(entry->gameObject()->activeSelf());
            // The stored preference, the service and the row must agree, after a refusal or an
            // Escape as well as after a kept name.
            EXPECT_EQ(PlayerPrefs::GetString("PlayerName"), c.stored);
            EXPECT_EQ(server.service->identity().name, c.stored);
            EXPECT_EQ(p->nameText->text, c.stored) << "the row shows the name kept";
        }
        // After every opening and closing the settings popup is on top again, so no entry was left
        // on the stack.
        EXPECT_EQ(ScreenStack::Instance->Top(), p);
    }
    PlayerPrefs::Close();
}

// With no server named the boards are this computer's own: no name to set.
TEST(NameEntryTest, NoRowWithoutAServer) {
    PlayerPrefs::OpenInMemory();
    {
        TestScene s(TestSceneOptions{});
        s.Step();
        // Both pointers stay null without a server, so code that uses the row or the entry has to
        // check for that.
        EXPECT_EQ(s.settings->nameButton.get(), nullptr);
        EXPECT_EQ(s.settings->nameEntry.get(), nullptr);
    }
    PlayerPrefs::Close();
}

}  // namespace
}  // namespace quillow
