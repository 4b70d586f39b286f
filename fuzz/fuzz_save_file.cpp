// Fuzz target: the save file's bytes. PrefsDatabase::Open on a file of any content opens it,
// or calls it unusable or failed with a reason; an opened file takes a write and a commit.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/prefs/prefs_database.h"

using namespace quillow;

namespace {
// A folder of this process for the file under test, removed again at exit.
struct SaveFolder {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quillow-fuzz-save-" + std::to_string(getpid()));
    SaveFolder() { std::filesystem::create_directories(dir); }
    ~SaveFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

std::filesystem::path SaveFile() {
    static const SaveFolder folder;
    return folder.dir / "quillow.db";
}

void RemoveSave(const std::filesystem::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(file.string() + suffix, ec);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = SaveFile();
    RemoveSave(file);
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    PrefsDatabase::OpenResult r = PrefsDatabase::Open(file);
    if (r.status == PrefsDatabase::Status::Ok) {
        if (!r.db) std::abort();
        std::string error;
        for (const auto& [key, value] : r.values) (void)key, (void)value;
        PrefsDatabase::Changes changes;
        changes.keys.emplace("Coin", PrefValue(int32_t(99)));
        changes.keys.emplace("CachedLevelData", PrefValue(std::string("1|1|1|2")));
        r.db->Write(changes, &error);
    } else if (r.error.empty()) {
        std::abort();  // a refusal always says why
    }
    r.db.reset();
    RemoveSave(file);
    return 0;
}
