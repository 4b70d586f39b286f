// Stored-settings benchmarks on a real file in a temporary folder: the cost of one write on the
// main loop when the file is free (a committed transaction), and while another connection holds
// its write lock (the write is kept in memory and must not wait for the lock).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/engine/log.h"
#include "platform/prefs/player_prefs.h"
#include "progress/stored_keys.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;

class SaveFolder {
public:
    SaveFolder() : dir_(fs::temp_directory_path() / ("quillow_bench_prefs_" + std::to_string(getpid()))) {
        fs::create_directories(dir_);
    }
    ~SaveFolder() { fs::remove_all(dir_); }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

void BM_WriteOneSetting(benchmark::State& state) {
    const bool locked = state.range(0) != 0;
    SaveFolder folder;
    if (!PlayerPrefs::Open(folder.dir())) {
        state.SkipWithError("the save could not be opened");
        return;
    }
    PlayerPrefs::SetInt("Coin", 0);
    // A second connection stands in for another process: SQLite keeps their locks apart too.
    sqlite3* other = nullptr;
    if (locked) {
        sqlite3_open((folder.dir() / PlayerPrefs::kDatabaseFileName).c_str(), &other);
        if (sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("the second connection could not take the lock");
    }
    LogCapture quiet;  // the lock and its end are logged once a run: noise in the report
    int coin = 0;
    for (auto _ : state) {
        PlayerPrefs::SetInt("Coin", ++coin);
        PlayerPrefs::RetryPendingWrites();  // what the next frame does
    }
    if (locked) state.counters["pending"] = PlayerPrefs::HasPendingWrites() ? 1 : 0;
    if (other) {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    PlayerPrefs::Close();
}
BENCHMARK(BM_WriteOneSetting)->ArgName("locked")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The write of a frame in which a block left: the cached board (level, fragment and the board's
// text) as one group, for a board of the given number of cells (the shipped boards reach 1,000).
void BM_CacheBoardOfAFrame(benchmark::State& state) {
    SaveFolder folder;
    if (!PlayerPrefs::Open(folder.dir())) {
        state.SkipWithError("the save could not be opened");
        return;
    }
    const int cells = int(state.range(0));
    std::string board = "10|10|" + std::to_string(cells / 100);
    for (int i = 0; i < cells; ++i) board += i % 3 ? "|4" : "|-1";
    int level = 0;
    for (auto _ : state) {
        PlayerPrefs::WriteGroup group;
        PlayerPrefs::SetInt(keys::kCachedLevel, ++level % 200);
        PlayerPrefs::SetInt(keys::kPuzzleFragId, -1);
        PlayerPrefs::SetString(keys::kCachedLevelData, board);
    }
    state.counters["bytes"] = double(board.size());
    PlayerPrefs::Close();
}
BENCHMARK(BM_CacheBoardOfAFrame)->ArgName("cells")->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillow

BENCHMARK_MAIN();
