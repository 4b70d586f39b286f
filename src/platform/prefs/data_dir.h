// ResolveDataDir and ResolveStateDir: pick the folder that holds the stored settings and the one
// for the log and the window's place, and create them; MoveStateFiles carries files an older
// version left in the data folder over to the state folder. Called once by the app at start,
// before PlayerPrefs::Open and the log file are set up.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace quillow {

// The --data-dir value when non-empty, else $QUILLOW_DATA_DIR, else $XDG_DATA_HOME/quillow
// (an absolute XDG_DATA_HOME only, as the XDG rules ask), else ~/.local/share/quillow.
// Creates the folder with its parents. Throws std::runtime_error naming the folder and the
// reason when it cannot be created or is not a folder, or when no home folder is known.
std::filesystem::path ResolveDataDir(const std::string& cliDataDir);

// The folder for what the game keeps about its runs (the log, window.txt). A data folder named
// by --data-dir or $QUILLOW_DATA_DIR holds them too, so such a run touches nothing else; else
// $XDG_STATE_HOME/quillow (absolute only), else ~/.local/state/quillow. Created like the data
// folder; throws std::runtime_error naming it and the reason.
std::filesystem::path ResolveStateDir(const std::string& cliDataDir, const std::filesystem::path& dataDir);

struct StateFilesMove {
    std::vector<std::string> moved;     // "NAME" or "NAME (as NAME.old)" for each file carried over
    std::vector<std::string> problems;  // a file left where it was, and why
};

// Moves each named file from `from` to `to`. A name already in `to` is kept, and the older copy
// arrives beside it as NAME.old (NAME.old.2, ...); a file that cannot be moved stays where it
// is. Nothing is lost, and a second call finds nothing to do.
StateFilesMove MoveStateFiles(const std::filesystem::path& from, const std::filesystem::path& to,
                              const std::vector<std::string>& names);

}  // namespace quillow
