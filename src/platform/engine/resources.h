// Resources: read-only text resources by name. "levelnew" is <assets>/levels/levelnew.txt, read
// as raw bytes (line endings untouched). The assets folder is the one the app set, else the
// environment's QUILLOW_ASSETS_DIR, else the build's QUILLOW_DEFAULT_ASSETS_DIR.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillow {

class Resources {
public:
    static void SetAssetsDir(const std::filesystem::path& dir);  // empty: back to the default
    static std::filesystem::path AssetsDir();
    // The text of a resource; empty optional plus a logged error naming the resource and path
    // when it is missing or unreadable.
    static std::optional<std::string> LoadText(std::string_view name);
    static std::filesystem::path TextPath(std::string_view name);
    static bool Exists(std::string_view name);
};

}  // namespace quillow
