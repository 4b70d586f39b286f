// Where the stored settings live: the command line wins, then the environment, then XDG, then home.
#include "platform/prefs/data_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "platform/prefs/prefs_test_support.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;

// Saves the variables before each test and puts them back afterwards, because the environment
// belongs to the whole process and changes would leak into other tests.
class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVars) {
            const char* v = std::getenv(name);
            // The text is copied because a later setenv may invalidate the pointer from getenv.
            // nullopt keeps "unset" apart from "set but empty".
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
    // nullopt removes the variable, while an empty string leaves it defined and empty; the table
    // needs both.
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // Any variable a test changes must be listed here, or it is not restored. saved_ follows the
    // same order.
    static constexpr const char* kVars[] = {"QUILLOW_DATA_DIR", "XDG_DATA_HOME", "HOME"};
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
        // Missing parents are created too: nothing else here makes home2, .local or share.
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
}

TEST_F(DataDirTest, AFolderThatCannotBeMadeIsAClearError) {
    // A regular file in the middle of the path makes creation fail whatever the permissions are.
    test::WriteBytes(tmp.path() / "file", "x");
    const std::string bad = (tmp.path() / "file" / "sub").string();
    try {
        ResolveDataDir(bad);
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        // The message has to name both the folder that failed and the option that chooses another.
        EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("--data-dir"), std::string::npos) << e.what();
    }
    // An existing path is not enough; a plain file is refused as well.
    EXPECT_THROW(ResolveDataDir((tmp.path() / "file").string()), std::runtime_error);
}

}  // namespace
}  // namespace quillow
