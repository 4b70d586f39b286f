// The notice of a save that could not be read, in the headless game scene: shown at start over
// everything, saying what was recovered and where the old file went, closed by its OK button.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <memory>

#include "platform/prefs/player_prefs.h"
#include "platform/ui/text.h"
#include "progress/data.h"
#include "progress/stored_keys.h"
#include "screens/popup_save_notice.h"
#include "screens/screen_stack.h"
#include "support/files.h"
#include "support/test_scene.h"

namespace quillow::test {
namespace {

// Puts a real save file into some state, starts the game scene on it and reads the notice that
// comes up, if there is one. The store has to be opened before Start, because the scene takes its
// coins, its level and the outcome of the opening from it. Damage is made by overwriting bytes of
// the closed file, and a full disk by limiting the size of files the process may write. The last
// test needs no scene and checks the wording directly from reports filled in by hand.
class SaveNoticeTest : public ::testing::Test {
protected:
    // The scene goes first, so nothing in it is left running on a closed store. The temporary
    // directory is a member and outlasts both.
    void TearDown() override {
        scene.reset();
        PlayerPrefs::Close();
    }
    TestScene& Start() {
        TestSceneOptions o;
        o.levels = std::vector<std::string>(8, "1|1|1|1");
        scene = std::make_unique<TestScene>(o);
        scene->Step();
        return *scene;
    }
    std::filesystem::path File() const { return dir.path() / PlayerPrefs::kDatabaseFileName; }

    TempDir dir{"save"};
    std::unique_ptr<TestScene> scene;
};

TEST_F(SaveNoticeTest, ADamagedSaveIsToldOnScreenWithWhatWasRecoveredAndWhereTheFileWent) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::SetInt(keys::kCoin, 250);
    PlayerPrefs::SetInt(keys::kCurrentLevel, 5);
    // Closed before the file is edited, so the bytes read back hold both values and no open
    // connection works on them.
    PlayerPrefs::Close();
    // Page 3 of a new save is the key index: scrambled, the rows themselves still read.
    std::string bytes = ReadFile(File());
    ASSERT_GE(bytes.size(), 3u * 4096);
    // Counted from one, page 3 covers bytes 8192 to 12287, hence the check above for at least
    // 12288 bytes.
    bytes.replace(2 * 4096, 4096, std::string(4096, '\x5a'));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Open reads it.
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes;
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    const std::filesystem::path moved = PlayerPrefs::LastOpenReport().movedTo;
    ASSERT_FALSE(moved.empty());

    TestScene& s = Start();
    PopupSaveNotice* notice = s.scene.saveNotice;
    ASSERT_TRUE(notice && notice->gameObject()->activeInHierarchy());
    EXPECT_EQ(ScreenStack::Instance->Top(), notice) << "the notice is over every other screen";
    EXPECT_EQ(notice->titleTxt->text, "Save damaged");
    const std::string& message = notice->messageTxt->text;
    EXPECT_NE(message.find("250 coins"), std::string::npos) << message;
    // The stored level counts from zero and the message from one, so 5 is told as level 6.
    EXPECT_NE(message.find("level 6"), std::string::npos) << message;
    EXPECT_NE(notice->pathTxt->text.find(moved.string()), std::string::npos) << notice->pathTxt->text;
    // The recovered values must reach the game itself, not just the message.
    EXPECT_EQ(s.data->wallet.Coin(), 250);
    EXPECT_EQ(s.lc->currentLevel, 5);

    s.TapButton(notice->btnOk.get());
    s.Step();
    EXPECT_FALSE(notice->gameObject()->activeInHierarchy());
    EXPECT_NE(ScreenStack::Instance->Top(), notice);
}

TEST_F(SaveNoticeTest, NothingIsShownWhenTheSaveOpenedWell) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    TestScene& s = Start();
    ASSERT_TRUE(s.scene.saveNotice);
    EXPECT_FALSE(s.scene.saveNotice->gameObject()->activeInHierarchy());
}

// Files written past `bytes` fail as on a full disk, while it lives.
struct FullDisk {
    explicit FullDisk(rlim_t bytes = 1) {
        getrlimit(RLIMIT_FSIZE, &old);
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write fail with an error instead, so this has to be in place before the limit is
        // lowered.
        oldHandler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit tight = old;
        // Only the soft limit is lowered. The hard one stays as it was, so the destructor can
        // raise the soft limit again without special rights.
        tight.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~FullDisk() {
        // Undone in reverse order: the limit is lifted while the signal is still ignored. Both
        // settings hold for the whole process, so leaving them would reach later tests.
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);
    }
    struct rlimit old {};
    void (*oldHandler)(int) = nullptr;
};

TEST_F(SaveNoticeTest, ASaveThatCannotBeWrittenIsToldOnceWithWhyAndAReadableOneIsPlayedOn) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::SetInt(keys::kCoin, 250);
    PlayerPrefs::SetInt(keys::kCurrentLevel, 5);
    PlayerPrefs::Close();
    {
        // The limit covers the opening alone and is gone before the scene starts, so the notice
        // comes from the failed Open.
        FullDisk full;
        EXPECT_FALSE(PlayerPrefs::Open(dir.path()));
    }
    TestScene& s = Start();
    PopupSaveNotice* notice = s.scene.saveNotice;
    ASSERT_TRUE(notice && notice->gameObject()->activeInHierarchy());
    EXPECT_EQ(ScreenStack::Instance->Top(), notice);
    EXPECT_EQ(notice->titleTxt->text, "Progress not saved");
    EXPECT_NE(notice->messageTxt->text.find("Your save was loaded"), std::string::npos)
        << notice->messageTxt->text;
    EXPECT_NE(notice->messageTxt->text.find(PlayerPrefs::NotSavingReason()), std::string::npos);
    EXPECT_NE(notice->pathTxt->text.find(File().string()), std::string::npos);
    EXPECT_EQ(s.data->wallet.Coin(), 250) << "the readable save is played on";
    EXPECT_EQ(s.lc->currentLevel, 5);
    s.TapButton(notice->btnOk.get());
    s.StepSeconds(0.5f);
    EXPECT_FALSE(notice->gameObject()->activeInHierarchy()) << "once, not every frame";
}

TEST_F(SaveNoticeTest, ADiskThatFillsMidSessionIsToldAndToldAgainOnlyAfterItSavedInBetween) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    TestScene& s = Start();
    PopupSaveNotice* notice = s.scene.saveNotice;
    s.Step();
    ASSERT_FALSE(notice->gameObject()->activeInHierarchy());
    // Held by pointer so the test can lift the limit and set it again at chosen moments.
    std::unique_ptr<FullDisk> full = std::make_unique<FullDisk>();
    PlayerPrefs::SetString("Filler", std::string(20000, 'x'));
    s.Step();
    ASSERT_TRUE(notice->gameObject()->activeInHierarchy());
    EXPECT_EQ(notice->titleTxt->text, "Progress not saved");
    // Position 0 means the message begins with these words, not merely that it contains them.
    EXPECT_EQ(notice->messageTxt->text.find("Your progress is not being saved"), 0u)
        << notice->messageTxt->text;
    s.TapButton(notice->btnOk.get());
    PlayerPrefs::SetString("Filler", std::string(30000, 'y'));
    s.StepSeconds(0.5f);
    EXPECT_FALSE(notice->gameObject()->activeInHierarchy()) << "still the same spell of not saving";
    // With room again, one small write succeeds and ends the spell, which empties the reason and
    // lets the next failure be told.
    full.reset();
    PlayerPrefs::SetInt("Music", 0);
    s.Step();
    EXPECT_TRUE(PlayerPrefs::NotSavingReason().empty());
    full = std::make_unique<FullDisk>();
    PlayerPrefs::SetString("Filler", std::string(40000, 'z'));
    // Lifted before the frame runs, so the notice has to come from the failure noted at the write,
    // not from the disk's state at that frame.
    full.reset();
    s.Step();
    EXPECT_TRUE(notice->gameObject()->activeInHierarchy()) << "a new failure after a save is told again";
}

// The lines for the other outcomes of Open.
TEST(SaveNoticeText, SaysWhatHappenedForEachKindOfUnreadableFile) {
    // The coins in the message are read from the store and not from the report, so one must be
    // open; in memory it touches no file.
    PlayerPrefs::OpenInMemory();
    PlayerPrefs::OpenReport r;
    r.movedTo = "/data/quillow.db.corrupt-20240307-153012";
    r.damaged = false;
    SaveNoticeText t = DescribeOpenReport(r);
    EXPECT_EQ(t.title, "Save not readable");
    EXPECT_NE(t.message.find("starts afresh"), std::string::npos);
    EXPECT_NE(t.path.find(r.movedTo.string()), std::string::npos);

    r.damaged = true;
    t = DescribeOpenReport(r);
    EXPECT_EQ(t.title, "Save damaged");
    EXPECT_NE(t.message.find("nothing could be recovered"), std::string::npos) << t.message;

    // A count of one checks the singular wording, and partial adds the sentence about what could
    // not be read.
    r.recovered = 1;
    r.partial = true;
    PlayerPrefs::SetInt(keys::kCoin, 40);
    t = DescribeOpenReport(r);
    EXPECT_NE(t.message.find("1 setting was recovered"), std::string::npos) << t.message;
    EXPECT_NE(t.message.find("40 coins among them"), std::string::npos) << t.message;
    EXPECT_NE(t.message.find("Some of it could not be read"), std::string::npos) << t.message;
    // Closed by hand, as this test has no fixture to do it.
    PlayerPrefs::Close();
}

}  // namespace
}  // namespace quillow::test
