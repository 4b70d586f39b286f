// Where the stored settings live: the command line wins, then the environment, then XDG, then home.
// Where the log and window.txt live, and how files an older version left in the data folder
// move over to it.
#include "platform/prefs/data_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "platform/prefs/prefs_test_support.h"
#include "support/files.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;

// Drives ResolveDataDir, ResolveStateDir and MoveStateFiles with folders under a temporary
// directory and checks both the returned values and what is on disk afterwards. The environment is
// shared by the whole process, so the fixture records the variables it touches before each test
// and puts them back after it. The two resolvers run over tables of cases, and the state resolver
// takes the data folder found just before it. The move tests write small files, run the move and
// compare contents by name.
class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Entries go in the order of kVars, because TearDown pairs them by index. Each value is
        // copied into a string, as the pointer from getenv may go stale once setenv runs. nullopt
        // records an unset variable, which differs from an empty one.
        for (const char* name : kVars) {
            const char* v = std::getenv(name);
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < std::size(kVars); ++i) {
            if (saved_[i])
                setenv(kVars[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kVars[i]);
        }
    }
    // nullopt removes the variable while an empty string sets it to nothing; the cases need both,
    // since an empty variable must be treated like a missing one.
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // A variable that a test changes has to be listed here, or its value leaks into the tests that
    // run later in the same process.
    static constexpr const char* kVars[] = {"QUILLOW_DATA_DIR", "XDG_DATA_HOME", "XDG_STATE_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved_;
    test::TempDir tmp;
};

TEST_F(DataDirTest, PicksTheFirstSourceThatIsSetAndCreatesIt) {
    const std::string root = tmp.path().string();
    struct Case {
        const char* name;
        std::string cli;
        std::optional<std::string> env, xdg, home;
        std::string expected;
    };
    // Lower-ranked sources stay set in the rows, so a wrong order picks a visibly different
    // folder. In the third row the command line and QUILLOW_DATA_DIR are both empty, so
    // XDG_DATA_HOME wins and gives root/xdg/quillow. A folder named outright is used as it is;
    // only the XDG and home paths get a subfolder appended.
    const Case cases[] = {
        {"command line first", root + "/cli", root + "/env", root + "/xdg", root + "/home", root + "/cli"},
        {"then QUILLOW_DATA_DIR", "", root + "/env", root + "/xdg", root + "/home", root + "/env"},
        {"an empty variable counts as unset", "", "", root + "/xdg", root + "/home", root + "/xdg/quillow"},
        {"a relative XDG_DATA_HOME is ignored", "", std::nullopt, "rel/xdg", root + "/home",
         root + "/home/.local/share/quillow"},
        {"then home", "", std::nullopt, std::nullopt, root + "/home2", root + "/home2/.local/share/quillow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set("QUILLOW_DATA_DIR", c.env);
        Set("XDG_DATA_HOME", c.xdg);
        Set("HOME", c.home);
        EXPECT_EQ(ResolveDataDir(c.cli), fs::path(c.expected));
        // No two rows expect the same folder (the last one uses home2 for this), so an existing
        // folder proves that this row's call created it.
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
}

TEST_F(DataDirTest, AFolderThatCannotBeMadeIsAClearError) {
    // A plain file in the middle of the path makes folder creation fail for every user, root
    // included, which a permission bit would not.
    test::WriteBytes(tmp.path() / "file", "x");
    const std::string bad = (tmp.path() / "file" / "sub").string();
    try {
        ResolveDataDir(bad);
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("--data-dir"), std::string::npos) << e.what();
    }
    // Here the path itself exists but is a file, so existence alone must not be enough.
    EXPECT_THROW(ResolveDataDir((tmp.path() / "file").string()), std::runtime_error);
}

TEST_F(DataDirTest, TheStateFolderIsTheNamedDataFolderElseXdgStateElseHome) {
    const std::string root = tmp.path().string();
    struct Case {
        const char* name;
        std::string cli;
        std::optional<std::string> env, xdgState;
        std::string expected;
    };
    const Case cases[] = {
        // A run told where its data goes keeps everything there (the tests' own isolation).
        {"--data-dir holds the state too", root + "/cli", std::nullopt, root + "/state", root + "/cli"},
        {"so does QUILLOW_DATA_DIR", "", root + "/env", root + "/state", root + "/env"},
        {"else XDG_STATE_HOME", "", std::nullopt, root + "/state", root + "/state/quillow"},
        {"a relative XDG_STATE_HOME is ignored", "", std::nullopt, "rel",
         root + "/home/.local/state/quillow"},
        {"else home", "", std::nullopt, std::nullopt, root + "/home/.local/state/quillow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set("QUILLOW_DATA_DIR", c.env);
        // Set in every row so that the data and state folders differ unless a folder is named. In
        // the third row data resolves to root/data/quillow while state must be root/state/quillow;
        // returning the data folder by mistake would fail.
        Set("XDG_DATA_HOME", root + "/data");
        Set("XDG_STATE_HOME", c.xdgState);
        Set("HOME", root + "/home");
        const fs::path data = ResolveDataDir(c.cli);
        EXPECT_EQ(ResolveStateDir(c.cli, data), fs::path(c.expected));
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
}

TEST_F(DataDirTest, MovingStateFilesLosesNothingAndASecondMoveDoesNothing) {
    const fs::path data = tmp.path() / "data", state = tmp.path() / "state";
    fs::create_directories(data);
    fs::create_directories(state);
    test::WriteBytes(data / "quillow.log", "old run\n");
    test::WriteBytes(data / "quillow.log.1", "older run\n");
    test::WriteBytes(data / "window.txt", "1 2 300 400\n");
    test::WriteBytes(data / "quillow.db", "the save");
    // A window.txt already in the state folder (written by a newer run) is kept.
    test::WriteBytes(state / "window.txt", "5 6 700 800\n");
    // quillow.log.2 is never written: a listed name with no file must be neither moved nor
    // reported as a problem. quillow.db exists but is not listed, so it has to stay.
    const std::vector<std::string> names = {"quillow.log", "quillow.log.1", "quillow.log.2", "window.txt"};

    const StateFilesMove first = MoveStateFiles(data, state, names);
    EXPECT_TRUE(first.problems.empty());
    EXPECT_EQ(first.moved,
              (std::vector<std::string>{"quillow.log", "quillow.log.1", "window.txt (as window.txt.old)"}));
    EXPECT_EQ(test::ReadFile(state / "quillow.log"), "old run\n");
    EXPECT_EQ(test::ReadFile(state / "quillow.log.1"), "older run\n");
    EXPECT_EQ(test::ReadFile(state / "window.txt"), "5 6 700 800\n");
    EXPECT_EQ(test::ReadFile(state / "window.txt.old"), "1 2 300 400\n");
    EXPECT_EQ(test::ReadFile(data / "quillow.db"), "the save") << "the save stays in the data folder";
    for (const std::string& name : names) EXPECT_FALSE(fs::exists(data / name)) << name;

    const StateFilesMove second = MoveStateFiles(data, state, names);
    EXPECT_TRUE(second.moved.empty());
    EXPECT_TRUE(second.problems.empty());
    EXPECT_EQ(test::ReadFile(state / "window.txt.old"), "1 2 300 400\n");

    // Another stray copy later finds the next free name; the same folder moves nothing.
    test::WriteBytes(data / "window.txt", "9 9 100 100\n");
    // Both window.txt and window.txt.old are taken in the state folder by now, so the copy gets
    // the suffix .old.2 instead of overwriting either.
    EXPECT_EQ(MoveStateFiles(data, state, names).moved,
              (std::vector<std::string>{"window.txt (as window.txt.old.2)"}));
    test::WriteBytes(state / "quillow.log", "kept\n");
    EXPECT_TRUE(MoveStateFiles(state, state, names).moved.empty());
    EXPECT_EQ(test::ReadFile(state / "quillow.log"), "kept\n");
}

TEST_F(DataDirTest, AStateFileThatCannotMoveStaysWhereItIsAndIsNamed) {
    const fs::path data = tmp.path() / "data";
    fs::create_directories(data);
    test::WriteBytes(data / "quillow.log", "old run\n");
    // The target is a file, so nothing can be placed beneath it and the move must fail with the
    // source left intact.
    test::WriteBytes(tmp.path() / "plain", "a file, not a folder");
    const StateFilesMove move = MoveStateFiles(data, tmp.path() / "plain", {"quillow.log"});
    ASSERT_EQ(move.problems.size(), 1u);
    EXPECT_NE(move.problems[0].find((data / "quillow.log").string()), std::string::npos) << move.problems[0];
    EXPECT_EQ(test::ReadFile(data / "quillow.log"), "old run\n");
}

}  // namespace
}  // namespace quillow
