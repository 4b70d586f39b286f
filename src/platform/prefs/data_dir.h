// ResolveDataDir: picks the folder that holds the stored settings and the log, and creates it.
// Called once by the app at start, before PlayerPrefs::Open and the log file are set up.
#pragma once
#include <filesystem>
#include <string>

namespace quillow {

// The --data-dir value when non-empty, else $QUILLOW_DATA_DIR, else $XDG_DATA_HOME/quillow
// (an absolute XDG_DATA_HOME only, as the XDG rules ask), else ~/.local/share/quillow.
// Creates the folder with its parents. Throws std::runtime_error naming the folder and the
// reason when it cannot be created or is not a folder, or when no home folder is known.
std::filesystem::path ResolveDataDir(const std::string& cliDataDir);

}  // namespace quillow
