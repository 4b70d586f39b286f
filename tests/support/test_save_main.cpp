// quillow-test-save DATA_DIR: writes a save with a statistics history ending today into
// DATA_DIR, for screenshots of the statistics screen (README, docs/images).
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/prefs/player_prefs.h"
#include "progress/player_stats.h"
#include "support/stats_history.h"

int main(int argc, char** argv) {
    using namespace quillow;
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillow-test-save DATA_DIR\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    if (!PlayerPrefs::Open(argv[1])) {
        std::fprintf(stderr, "quillow-test-save: cannot open the save in %s\n", argv[1]);
        return 1;
    }
    test::WriteStatsHistory(PlayerStats::Today());
    PlayerPrefs::Close();
    std::printf("A save with a statistics history is in %s\n", argv[1]);
    return 0;
}
