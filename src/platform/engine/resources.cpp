/*
 * Turns a resource name into a path under the assets folder and reads the whole file into a
 * string. The folder is looked up again for each path, so a later SetAssetsDir takes effect at the
 * next load. LoadText checks the name, then that a regular file is there, then that it opens, and
 * logs at the first check that fails; Exists makes the first two silently.
 */
#include "platform/engine/resources.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/engine/log.h"

namespace quillow {

namespace {
std::mutex g_mutex;
std::filesystem::path g_assetsDir;

// Names come from scene values and tools: one that walks out of the levels folder is refused.
bool ValidName(std::string_view name) {
    return !name.empty() && name.find_first_of("/\\") == std::string_view::npos && name != "." &&
           name != "..";
}
}  // namespace

void Resources::SetAssetsDir(const std::filesystem::path& dir) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_assetsDir = dir;
}

std::filesystem::path Resources::AssetsDir() {
    {
        // The path is copied out under the lock, which is released before the slower environment
        // and file lookups.
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_assetsDir.empty()) return g_assetsDir;
    }
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("QUILLOW_ASSETS_DIR"); env && *env) return env;
    // An installed game keeps its assets in <prefix>/share/quillow beside <prefix>/bin.
    static const std::filesystem::path installed = [] {
        // Runs once, at the first call that gets this far, and the answer is kept. /opt/q/bin/game
        // gives /opt/q/share/quillow, which counts only if scene.json is in it. Where the link
        // cannot be read, the empty path passes the choice on to the build's default.
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) return std::filesystem::path();
        const std::filesystem::path dir = exe.parent_path().parent_path() / "share" / "quillow";
        return std::filesystem::exists(dir / "scene.json", ec) ? dir : std::filesystem::path();
    }();
    if (!installed.empty()) return installed;
#ifdef QUILLOW_DEFAULT_ASSETS_DIR
    return QUILLOW_DEFAULT_ASSETS_DIR;
#else
    return "assets";
#endif
}

std::filesystem::path Resources::TextPath(std::string_view name) {
    return AssetsDir() / "levels" / (std::string(name) + ".txt");
}

bool Resources::Exists(std::string_view name) {
    if (!ValidName(name)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(TextPath(name), ec);
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    if (name.empty()) {
        LogError("Resources.LoadText: empty resource name");
        return std::nullopt;
    }
    if (!ValidName(name)) {
        LogError("Resources.LoadText: \"" + std::string(name) +
                 "\" is not a resource name (no folders allowed)");
        return std::nullopt;
    }
    std::filesystem::path path = TextPath(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        LogError("Resources.LoadText: text resource \"" + std::string(name) + "\" not found (" +
                 path.string() + ")");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogError("Resources.LoadText: text resource \"" + std::string(name) + "\" cannot be read (" +
                 path.string() + ")");
        return std::nullopt;
    }
    // An empty file sets the fail bit of ss, which is not tested, so it loads as an empty string.
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        LogError("Resources.LoadText: reading \"" + std::string(name) + "\" failed (" + path.string() + ")");
        return std::nullopt;
    }
    return ss.str();
}

}  // namespace quillow
