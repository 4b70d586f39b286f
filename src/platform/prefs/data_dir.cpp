/*
 * Takes the first source that yields a path, then creates that folder, keeping the source's name
 * so that a failure tells the user which setting to correct.
 */
#include "platform/prefs/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace quillow {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // getenv gives null for an unset variable, which std::string must not be built from; unset and
    // empty thus look alike to callers.
    return v ? std::string(v) : std::string();
}

std::filesystem::path HomeDir() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    // With HOME unset or empty, the user database is asked; the result is copied out of getpwuid's
    // static storage.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

}  // namespace

std::filesystem::path ResolveDataDir(const std::string& cliDataDir) {
    std::filesystem::path dir;
    const char* origin = "--data-dir";
    if (!cliDataDir.empty()) {
        dir = cliDataDir;
    } else if (std::string env = Env("QUILLOW_DATA_DIR"); !env.empty()) {
        // Used as given, without a "quillow" subfolder; a relative path depends on the working
        // directory.
        dir = env;
        origin = "QUILLOW_DATA_DIR";
    } else if (std::filesystem::path xdg = Env("XDG_DATA_HOME"); xdg.is_absolute()) {
        // /srv/data gives /srv/data/quillow; a relative value falls through to the home folder.
        dir = xdg / "quillow";
        origin = "XDG_DATA_HOME";
    } else {
        std::filesystem::path home = HomeDir();
        if (home.empty())
            throw std::runtime_error(
                "data folder: no --data-dir, QUILLOW_DATA_DIR, XDG_DATA_HOME or home folder");
        dir = home / ".local" / "share" / "quillow";
        origin = "the home folder";
    }
    std::error_code ec;
    // An existing folder is no error here, so later starts pass.
    std::filesystem::create_directories(dir, ec);
    if (ec)
        throw std::runtime_error("data folder " + dir.string() + " (from " + origin +
                                 ") cannot be created: " + ec.message());
    if (!std::filesystem::is_directory(dir, ec))
        throw std::runtime_error("data folder " + dir.string() + " (from " + origin + ") is not a folder");
    return dir;
}

}  // namespace quillow
