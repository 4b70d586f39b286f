// End-to-end: the daily puzzle through the real binary. `--start daily[:YYYY-MM-DD]` opens the
// day's board at once, and refuses a wrong date, a day to come or a locked puzzle with exit
// code 2 and one line naming why.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/recorded_play.h"
#include "platform/prefs/player_prefs.h"
#include "progress/stored_keys.h"
#include "support/files.h"

namespace quillow {
namespace {

TEST(DailyE2e, StartOpensTheDayOrRefusesWithExitCodeTwo) {
    struct Case {
        bool open;  // level 5 unlocked, which opens the daily puzzle
        std::string args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {false, "--start daily --frames 5", 2, "the daily puzzle is locked (it opens with level 5)"},
        {true, "--start daily:2027-02-29 --frames 5", 2, "\"2027-02-29\" is not a date: 2027-02 has 28 days"},
        {true, "--start daily:27-1-1 --frames 5", 2, "write it as YYYY-MM-DD"},
        {true, "--start daily:9999-01-01 --frames 5", 2, "the daily puzzle of 9999-01-01 is not out yet"},
        {true, "--start daily:2024-02-29 --frames 5", 0, "Starting the daily puzzle of 2024-02-29 (--start)"},
        {true, "--start daily --frames 5", 0, "Starting the daily puzzle of "},
    };
    for (const Case& c : cases) {
        test::TempDir data("daily-start");
        if (c.open) {
            // A first start with "MaxLevel" 9 unlocks levels 1 to 10.
            ASSERT_TRUE(PlayerPrefs::Open(data.path()));
            PlayerPrefs::SetInt(keys::kMaxLevel, 9);
            PlayerPrefs::Close();
        }
        std::string out;
        EXPECT_EQ(test::RunGame("--data-dir '" + data.path().string() + "' " + c.args, out), c.exitCode)
            << c.args << "\n"
            << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << "\n" << out;
    }
}

}  // namespace
}  // namespace quillow
