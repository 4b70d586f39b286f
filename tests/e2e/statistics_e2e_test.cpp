// End-to-end: the statistics screen through the real binary, reached by pressing Home's
// buttons by name on a save with a history, and pictured.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/recorded_play.h"
#include "platform/prefs/player_prefs.h"
#include "progress/player_stats.h"
#include "support/files.h"
#include "support/stats_history.h"

namespace quillow {
namespace {

TEST(StatisticsE2e, HomesStatsButtonOpensTheScreenOnASaveWithAHistory) {
    test::TempDir data("stats-e2e");
    ASSERT_TRUE(PlayerPrefs::Open(data.path()));
    test::WriteStatsHistory(PlayerStats::Today());
    PlayerPrefs::Close();
    const std::filesystem::path script = data.path() / "stats.txt", shot = data.path() / "stats.png";
    std::ofstream(script) << "1.0 press BtnHome\n2.0 press BtnStats\n3.0 screenshot " << shot.string()
                          << "\n3.2 quit\n";
    std::string out;
    ASSERT_EQ(
        test::RunGame("--data-dir '" + data.path().string() + "' --script '" + script.string() + "'", out), 0)
        << out;
    EXPECT_TRUE(std::filesystem::exists(shot)) << out;
}

}  // namespace
}  // namespace quillow
