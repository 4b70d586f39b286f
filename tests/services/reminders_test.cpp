// Reminders: the controller in the game's own scene with the recording service (consent, the
// three reminders at one, two and seven days that replace the pending ones, the one consent card
// after the first cleared level), and the desktop service's schedule in the save and its session
// timers.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "platform/backends/notifications_desktop.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/prefs/player_prefs.h"
#include "progress/player_settings.h"
#include "progress/stored_keys.h"
#include "scene/scene_builder.h"
#include "screens/popup_complete.h"
#include "screens/popup_consent.h"
#include "screens/popup_setting.h"
#include "screens/screen_stack.h"
#include "services/notification_controller.h"
#include "support/prefs_test.h"
#include "support/test_scene.h"

namespace quillow {
namespace {

using namespace std::chrono;

class RemindersTest : public test::InMemoryPrefsTest {};

TEST_F(RemindersTest, NothingIsScheduledWithoutConsent) {
    test::TestScene s{test::TestSceneOptions{}};
    ASSERT_TRUE(s.WaitForPlay());
    // The cancel happens at every start, with or without consent, so nothing scheduled by an
    // earlier run outlives a withdrawn yes.
    EXPECT_EQ(s.notifications.cancelAlls, 1) << "reminders of an earlier run are removed at start";
    ASSERT_EQ(s.notifications.channels.size(), 1u);
    const NotificationChannel& c = s.notifications.channels[0];
    EXPECT_EQ(c.id, "quillow_notification_channel");
    EXPECT_EQ(c.importance, NotificationImportance::High);
    EXPECT_EQ(c.lockScreenVisibility, LockScreenVisibility::Private);
    EXPECT_FALSE(c.canShowBadge || c.enableVibration || c.enableLights || c.canBypassDnd);

    s.world->BroadcastApplicationPause(true);
    s.world->BroadcastApplicationQuit();
    EXPECT_TRUE(s.notifications.sent.empty()) << "the player was never asked";
    // A stored 0 is a no, while a missing key means not yet asked; neither schedules anything. The
    // value is changed in the running scene, so it has to count at the next pause.
    PlayerPrefs::SetInt(keys::kRemindersConsent, 0);
    s.world->BroadcastApplicationPause(true);
    EXPECT_TRUE(s.notifications.sent.empty()) << "the player said no";
}

TEST_F(RemindersTest, WithConsentThreeRemindersReplaceThePendingOnes) {
    test::TestScene s{test::TestSceneOptions{}};
    ASSERT_TRUE(s.WaitForPlay());
    // The button flips the setting, so the same call further down turns the reminders off.
    s.settings->OnButtonReminders();  // the settings switch turns them on
    ASSERT_TRUE(s.settings->RemindersOn());
    const std::vector<std::string>& messages = s.scene.notifications->notiMsg;
    for (int pause = 0; pause < 2; ++pause) {
        // The fire times are based on the real clock, so they are checked against a reading on
        // each side of the pause instead of one exact value.
        const auto before = system_clock::now();
        s.world->BroadcastApplicationPause(true);
        const auto after = system_clock::now();
        ASSERT_EQ(s.notifications.pending.size(), 3u) << "pause " << pause << ": replaced, not added";
        const struct {
            const char* title;
            hours delay;
        } expected[] = {{"Hey You,", hours(24)}, {"Hey You,", hours(48)}, {"We miss you", hours(24 * 7)}};
        for (size_t i = 0; i < 3; ++i) {
            const ScheduledNotification& n = s.notifications.pending[i];
            EXPECT_EQ(n.title, expected[i].title);
            EXPECT_GE(n.fireTime, before + expected[i].delay);
            EXPECT_LE(n.fireTime, after + expected[i].delay);
            EXPECT_EQ(n.channelId, "quillow_notification_channel");
            // Which message is chosen is left open; it only has to come from the controller's
            // list.
            EXPECT_NE(std::find(messages.begin(), messages.end(), n.text), messages.end()) << n.text;
        }
    }
    // sent counts everything ever handed over, two pauses of three, while pending holds just the
    // last three.
    EXPECT_EQ(s.notifications.sent.size(), 6u);

    // With a single message left, reminders from the earlier pauses would show by their text, so
    // three matches prove that quitting scheduled them anew.
    s.scene.notifications->notiMsg = {"Only this one"};
    s.world->BroadcastApplicationQuit();
    ASSERT_EQ(s.notifications.pending.size(), 3u) << "quitting replaces them too";
    for (const ScheduledNotification& n : s.notifications.pending) EXPECT_EQ(n.text, "Only this one");

    s.settings->OnButtonReminders();  // and off again: nothing pending, nothing new
    EXPECT_TRUE(s.notifications.pending.empty());
    s.world->BroadcastApplicationPause(true);
    EXPECT_TRUE(s.notifications.pending.empty());
}

TEST_F(RemindersTest, TheConsentCardComesOnceOverTheFirstLevelCompletePopupAndClosingItSaysNo) {
    struct Case {
        const char* name;
        // The way the card is left. Usage and reminders then give the stored answers, 0 for no and
        // 1 for yes.
        std::function<void(test::TestScene&, PopupConsent&)> leave;
        int usage, reminders;  // the answers stored
    };
    const std::vector<Case> cases = {
        {"Done, switches untouched",
         [](test::TestScene& s, PopupConsent& c) { s.TapButton(c.doneBtn.get()); }, 0, 0},
        {"the back action",
         [](test::TestScene&, PopupConsent&) { ASSERT_TRUE(ScreenStack::Instance->Back()); }, 0, 0},
        {"both switched on, then Done",
         [](test::TestScene& s, PopupConsent& c) {
             s.TapButton(c.usageLook[0].get());
             s.TapButton(c.remindersLook[0].get());
             s.TapButton(c.doneBtn.get());
         },
         1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fixture's store, and an answer left by the case before would keep
        // the card from coming up.
        PlayerPrefs::DeleteAll();
        test::TestSceneOptions o;
        o.levels = std::vector<std::string>(3, "1|1|1|1");
        o.consentQuestion = true;
        test::TestScene s(o);
        PopupConsent* card = s.scene.popupConsent;
        ASSERT_TRUE(s.WaitForPlay());
        s.Step(3);
        EXPECT_FALSE(card->gameObject()->activeSelf()) << "never over a level just opened";
        s.TapCell(0);
        ASSERT_TRUE(s.StepUntil([&] { return card->gameObject()->activeSelf(); }));
        EXPECT_TRUE(s.popupComplete->continueBtn->activeInHierarchy()) << "once the popup waits for Continue";
        EXPECT_EQ(ScreenStack::Instance->Top(), card);
        EXPECT_TRUE(card->modal);
        EXPECT_FALSE(card->usage || card->reminders) << "both start off";
        // Showing the card stores nothing; the key appears only with an answer, so closing the
        // game over the card is not a no.
        EXPECT_FALSE(PlayerPrefs::HasKey(keys::kShareUsageData));
        c.leave(s, *card);
        s.Step();
        EXPECT_FALSE(card->gameObject()->activeSelf());
        // The default of -1 would show a missing key, so leaving by the back action has to write
        // its 0 as well.
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kShareUsageData, -1), c.usage);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kRemindersConsent, -1), c.reminders);
        s.world->BroadcastApplicationPause(true);
        EXPECT_EQ(s.notifications.pending.size(), c.reminders ? 3u : 0u);

        // The next level's end: the popup alone.
        s.popupComplete->OnButtonContinue();
        ASSERT_TRUE(s.StepUntil([&] { return s.lc->started && s.lc->currentLevel == 1; }));
        s.TapCell(0);
        // This is the moment at which the card came up the first time. The five further steps give
        // a late card the chance to show.
        ASSERT_TRUE(s.StepUntil([&] { return s.popupComplete->continueBtn->activeInHierarchy(); }));
        s.Step(5);
        EXPECT_FALSE(card->gameObject()->activeSelf()) << "asked only once";
    }
}

// What the desktop service hands to the session: the argument vector of each program run.
struct Session {
    std::vector<std::vector<std::string>> runs;
    int exitCode = 0;
    // The returned function keeps a pointer to this session, so the session must outlive the
    // service that uses it.
    DesktopNotifications::Runner Runner() {
        return [this](const std::vector<std::string>& argv) {
            runs.push_back(argv);
            return exitCode;
        };
    }
};

TEST_F(RemindersTest, TheDesktopScheduleIsKeptInTheSaveAndGivenToSessionTimers) {
    const std::string key(keys::kReminderSchedule);
    // Quotes, a command substitution, backticks and separators: the text has to come through both
    // the argument vector and the JSON of the save unchanged.
    const std::string tricky = "Come back \"now\" $(rm -rf ~); `x` & more";
    const auto fire = system_clock::now() + hours(24);

    Session session;
    // The service reads and writes its schedule only through these two functions, which is how it
    // ends up in the player's save under the key read below.
    const DesktopNotifications::ScheduleStore store{PlayerSettings::ReminderSchedule,
                                                    PlayerSettings::SetReminderSchedule};
    DesktopNotifications timers(store, session.Runner(), true);
    timers.Send({"Hey You,", tricky, fire, "quillow_notification_channel"});
    ASSERT_EQ(session.runs.size(), 1u);
    const std::vector<std::string>& argv = session.runs[0];
    ASSERT_GE(argv.size(), 4u);
    EXPECT_EQ(argv[0], "systemd-run");
    EXPECT_NE(std::find(argv.begin(), argv.end(), "--user"), argv.end());
    // 24 hours are 86400 seconds. A little time passes between taking the fire time and sending,
    // so rounding down to whole seconds may give 86399.
    const bool delay = std::find(argv.begin(), argv.end(), "--on-active=86400s") != argv.end() ||
                       std::find(argv.begin(), argv.end(), "--on-active=86399s") != argv.end();
    EXPECT_TRUE(delay);
    EXPECT_EQ(argv[argv.size() - 2], "Hey You,");
    EXPECT_EQ(argv.back(), tricky) << "the text is one argument, never read by a shell";
    const auto saved = nlohmann::json::parse(PlayerPrefs::GetString(key));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["text"], tricky);
    EXPECT_EQ(saved[0]["due"], duration_cast<seconds>(fire.time_since_epoch()).count());
    // The name of the timer is saved with its reminder, because CancelAll needs it to stop the
    // right one.
    const std::string unit = saved[0]["unit"];
    ASSERT_FALSE(unit.empty());

    timers.CancelAll();
    ASSERT_EQ(session.runs.size(), 2u);
    EXPECT_EQ(session.runs[1], (std::vector<std::string>{"systemctl", "--user", "stop", unit + ".timer"}));
    EXPECT_TRUE(timers.Schedule().empty());

    // A desktop without session timers, or one whose timer fails: the schedule is kept, no error.
    for (bool offered : {false, true}) {
        Session none;
        // Each program run reports failure. With offered false none is run at all, so the code
        // plays no part there.
        none.exitCode = 1;
        DesktopNotifications kept(store, none.Runner(), offered);
        kept.Send({"We miss you", "See you", fire, "quillow_notification_channel"});
        ASSERT_EQ(kept.Schedule().size(), 1u) << offered;
        // An empty unit marks a reminder without a running timer; CancelAll then has nothing to
        // stop.
        EXPECT_EQ(kept.Schedule()[0].unit, "") << offered;
        kept.CancelAll();
        // The one run is the failed attempt to start the timer; cancelling adds no second.
        EXPECT_EQ(none.runs.size(), offered ? 1u : 0u) << "no timer to stop";
        EXPECT_TRUE(kept.Schedule().empty());
    }
}

TEST_F(RemindersTest, ProgramsRunWithoutAShell) {
    // The program compares two equal texts and exits with 0. A shell would split the line at each
    // semicolon and not make this comparison.
    EXPECT_EQ(RunProgram({"test", "a;b", "=", "a;b"}), 0);
    EXPECT_EQ(RunProgram({"false"}), 1);
    // A program that cannot be started gives -1, apart from the exit code of one that ran and
    // failed, such as the 1 above.
    EXPECT_EQ(RunProgram({"no-such-program-here"}), -1);
}

}  // namespace
}  // namespace quillow
