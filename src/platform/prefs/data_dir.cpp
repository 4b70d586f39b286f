/*
 * Picks and creates the folders for stored data and for state, and moves named files from one
 * folder to another. Both resolvers try their sources from the most explicit to the home folder
 * and note the winner in `origin`, which CreateFolder puts into its error so the user knows which
 * setting to correct. Nothing is cached, so each call reads the environment again. ResolveDataDir
 * has to run first, because ResolveStateDir may hand its result straight back.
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
    // An unset variable and an empty one look the same to callers, so either falls through to the
    // next source.
    return v ? std::string(v) : std::string();
}

std::filesystem::path HomeDir() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    // getpwuid returns storage that a later call may overwrite; the returned path holds its own
    // copy.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

void CreateFolder(const std::filesystem::path& dir, const char* what, const char* origin) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        throw std::runtime_error(std::string(what) + " " + dir.string() + " (from " + origin +
                                 ") cannot be created: " + ec.message());
    if (!std::filesystem::is_directory(dir, ec))
        throw std::runtime_error(std::string(what) + " " + dir.string() + " (from " + origin +
                                 ") is not a folder");
}

// Renames, or copies and removes across file systems; on failure the source is untouched.
bool MoveFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why) {
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (!ec) return true;
    // Only a move across file systems is worth a copy; any other error is reported at once.
    if (ec != std::errc::cross_device_link) {
        why = ec.message();
        return false;
    }
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, ec);
    if (ec) {
        why = ec.message();
        std::error_code ignored;
        std::filesystem::remove(to, ignored);
        return false;
    }
    std::filesystem::remove(from, ec);
    return true;
}

}  // namespace

std::filesystem::path ResolveDataDir(const std::string& cliDataDir) {
    std::filesystem::path dir;
    const char* origin = "--data-dir";
    if (!cliDataDir.empty()) {
        dir = cliDataDir;
    } else if (std::string env = Env("QUILLOW_DATA_DIR"); !env.empty()) {
        // Taken as it stands: a relative path is accepted and no "quillow" is appended, unlike the
        // XDG branch.
        dir = env;
        origin = "QUILLOW_DATA_DIR";
    } else if (std::filesystem::path xdg = Env("XDG_DATA_HOME"); xdg.is_absolute()) {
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
    CreateFolder(dir, "data folder", origin);
    return dir;
}

std::filesystem::path ResolveStateDir(const std::string& cliDataDir, const std::filesystem::path& dataDir) {
    // Mirrors the first two choices of ResolveDataDir and must change with them. dataDir is not
    // created here.
    if (!cliDataDir.empty() || !Env("QUILLOW_DATA_DIR").empty()) return dataDir;
    std::filesystem::path dir;
    const char* origin = "XDG_STATE_HOME";
    if (std::filesystem::path xdg = Env("XDG_STATE_HOME"); xdg.is_absolute()) {
        dir = xdg / "quillow";
    } else {
        std::filesystem::path home = HomeDir();
        if (home.empty()) throw std::runtime_error("state folder: no XDG_STATE_HOME or home folder");
        dir = home / ".local" / "state" / "quillow";
        origin = "the home folder";
    }
    CreateFolder(dir, "state folder", origin);
    return dir;
}

StateFilesMove MoveStateFiles(const std::filesystem::path& from, const std::filesystem::path& to,
                              const std::vector<std::string>& names) {
    StateFilesMove result;
    std::error_code ec;
    // With both paths naming one folder, every file would find its own name taken and be renamed
    // to NAME.old.
    if (std::filesystem::equivalent(from, to, ec)) return result;
    for (const std::string& name : names) {
        const std::filesystem::path source = from / name;
        if (!std::filesystem::is_regular_file(source, ec)) continue;
        std::filesystem::path target = to / name;
        std::string as;
        // A rename replaces an existing target, so a free name is sought first. With a.txt and
        // a.txt.old present, n=1 tries a.txt.old and n=2 settles on a.txt.old.2; `as` stays empty
        // when the plain name is free.
        for (int n = 1; std::filesystem::exists(target, ec); ++n) {
            as = name + ".old" + (n == 1 ? "" : "." + std::to_string(n));
            target = to / as;
        }
        std::string why;
        if (MoveFile(source, target, why))
            result.moved.push_back(as.empty() ? name : name + " (as " + as + ")");
        else
            result.problems.push_back(source.string() + " stays where it is: " + why);
    }
    return result;
}

}  // namespace quillow
