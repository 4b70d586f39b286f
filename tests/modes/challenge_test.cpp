// Challenge mode played in the game's own scene: the list and its entries, the five lives, the
// lost and won ends and their pay, and a challenge cached, rebuilt and resumed with its lives.
#include <gtest/gtest.h>

#include "core/block.h"
#include "core/board_events.h"
#include "modes/challenge/challenge_item.h"
#include "modes/challenge/challenge_mode.h"
#include "modes/challenge/popup_challenge.h"
#include "platform/engine/transform.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/text.h"
#include "progress/data.h"
#include "progress/packed_int_array.h"
#include "progress/stored_keys.h"
#include "screens/feature_buttons.h"
#include "screens/popup_complete.h"
#include "screens/popup_confirm.h"
#include "support/files.h"
#include "support/play.h"
#include "support/scene_test.h"

namespace quillow::test {
namespace {

// A stack of three blocks, all leaving downwards: only the bottom one is free, and each removal
// frees the next, so the top one stays blocked, in plain view, until the last.
constexpr const char* kRow = "1|1|3|1|1|1";
constexpr int kReward = 120;

class ChallengeTest : public SceneTest {
protected:
    TestScene& Make() {
        TestSceneOptions o;
        o.levels = {"1|1|1|1", "1|1|1|1"};
        o.challenges = {kRow, kRow};
        o.configure = [](SceneConfig& c) {
            // Challenge 1 opens with the first level, challenge 2 with a level not yet unlocked.
            c.challenges = {{0, kReward, 0}, {1, 50, 1}};
        };
        Build(o);
        scene->Step();
        return *scene;
    }
    static bool Shown(GameObject* g) { return g && g->activeInHierarchy(); }
    // The marks of lost lives now shown, by index.
    std::vector<int> LostMarks() const {
        std::vector<int> on;
        for (int i = 0; i < int(scene->challengeMode->wrongMoveTracks.size()); ++i)
            if (scene->challengeMode->wrongMoveTracks[size_t(i)]->activeSelf()) on.push_back(i);
        return on;
    }
    // Taps a block that may not leave where a tap really reaches it.
    void WrongTap() {
        Vector2 at;
        ASSERT_GE(FindTappableBlockedCell(*scene->lc, *scene->camera, &at), 0) << "no blocked block to tap";
        scene->Tap(at);
        scene->StepSeconds(0.6f);  // the bump and its way back
    }
    void FreeTap() {
        Vector2 at;
        ASSERT_GE(FindTappableFreeCell(*scene->lc, *scene->camera, &at), 0);
        scene->Tap(at);
    }
    void PlayFromTheList(int id) {
        scene->gc->OnButtonChallenge();
        scene->StepSeconds(0.3f);
        ASSERT_TRUE(Shown(scene->challengeList->gameObject()));
        scene->TapButton(scene->gc->challengeReward.at(size_t(id))->gameObject());
        ASSERT_TRUE(scene->WaitForPlay());
        scene->StepSeconds(0.6f);  // the lives pop in
    }
};

TEST_F(ChallengeTest, TheListShowsLockedPlayableAndWonEntriesAndALockedOneIgnoresItsButton) {
    TestScene& s = Make();
    s.gc->OnButtonChallenge();
    s.StepSeconds(0.3f);
    ChallengeItem* first = s.gc->challengeReward.at(0).get();
    ChallengeItem* second = s.gc->challengeReward.at(1).get();
    EXPECT_TRUE(first->unlocked);
    EXPECT_FALSE(Shown(first->locked.get()));
    EXPECT_TRUE(Shown(first->coin.get()) && !Shown(first->claimed.get()));
    EXPECT_EQ(first->coinTxt->text, "120");
    EXPECT_FALSE(second->unlocked);
    EXPECT_TRUE(Shown(second->locked.get()));
    EXPECT_EQ(second->levelTxt->text, "Unlock\nLevel 2");

    s.TapButton(second->gameObject());
    s.Step(2);
    EXPECT_FALSE(s.lc->challenge) << "a locked entry starts nothing";
    EXPECT_TRUE(Shown(s.challengeList->gameObject()));

    s.data->challengeRewards.Claim(0);
    s.challengeList->Hide();
    s.challengeList->Show();
    EXPECT_TRUE(Shown(first->claimed.get()) && !Shown(first->coin.get())) << "a won entry says so";
}

TEST_F(ChallengeTest, TheFifthWrongTapLosesAndTheFirstWinPaysOnce) {
    TestScene& s = Make();
    ASSERT_NO_FATAL_FAILURE(PlayFromTheList(0));
    EXPECT_TRUE(s.lc->challenge);
    EXPECT_EQ(s.gc->levelTxt->text, "Challenge 1");
    EXPECT_TRUE(Shown(s.challengeMode->wrongMoveUI.get()));
    EXPECT_TRUE(Shown(s.gc->btnLevel2.get()));
    for (auto& life : s.challengeMode->lifeTracks) EXPECT_NEAR(life->transform()->localScale().x, 0.9f, 1e-3);
    const int coin = s.data->wallet.Coin();

    // Four wrong taps: marked from the last life backwards, and play goes on.
    for (int k = 0; k < 4; ++k) ASSERT_NO_FATAL_FAILURE(WrongTap());
    EXPECT_EQ(s.challengeMode->wrongMove, 4);
    EXPECT_EQ(LostMarks(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(s.lc->started);
    EXPECT_FALSE(Shown(s.popupComplete->gameObject()));
    // The fifth loses: the failed popup, no pay.
    ASSERT_NO_FATAL_FAILURE(WrongTap());
    EXPECT_EQ(LostMarks(), (std::vector<int>{0, 1, 2, 3, 4}));
    ASSERT_TRUE(Shown(s.popupComplete->gameObject()));
    EXPECT_EQ(s.popupComplete->Title(), "Challenge Failed");
    EXPECT_FALSE(s.lc->started);
    EXPECT_EQ(s.data->wallet.Coin(), coin);

    // Retry: the same challenge afresh with five lives.
    s.StepSeconds(0.6f);
    s.TapButton(s.popupComplete->btnRetry.get());
    ASSERT_TRUE(s.WaitForPlay());
    EXPECT_EQ(s.challengeMode->wrongMove, 0);
    EXPECT_TRUE(LostMarks().empty());

    // Won twice: paid the first time only.
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < 3; ++k) {
            ASSERT_NO_FATAL_FAILURE(FreeTap());
            s.Step(2);
            if (k == 0) {
                s.gc->OnApplicationFocus(false);  // cached part way
                ASSERT_EQ(PlayerPrefs::GetInt(keys::kCachedLevelChallenge, -1), 0);
            }
        }
        ASSERT_TRUE(s.StepUntil([&] { return Shown(s.popupComplete->gameObject()); }));
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kCachedLevelChallenge, -1), -1)
            << "a won challenge is cached no more, before the popup is even answered";
        EXPECT_EQ(s.popupComplete->Title(), "Challenge Complete");
        EXPECT_EQ(s.data->wallet.Coin(), coin + kReward) << "round " << round;
        EXPECT_EQ(PackedIntArray::Get(keys::kChallengeClaimed), std::vector<int>{0});
        s.StepSeconds(0.6f);
        s.TapButton(s.popupComplete->continueBtn.get());
        s.StepSeconds(0.6f);
        EXPECT_FALSE(s.lc->challenge) << "continue goes back to the levels";
        EXPECT_FALSE(Shown(s.gc->btnLevel2.get()));
        if (round == 0) ASSERT_NO_FATAL_FAILURE(PlayFromTheList(0));
    }
}

// A cached challenge goes once it is lost, once it is won and when any challenge starts afresh;
// going to the background after that caches nothing.
TEST_F(ChallengeTest, AQuickSwipeFromABlockedCubeCostsNoLifeAndAKeyboardTapOnItDoes) {
    TestScene& s = Make();
    ASSERT_NO_FATAL_FAILURE(PlayFromTheList(0));
    Vector2 at;
    const int blocked = FindTappableBlockedCell(*s.lc, *s.camera, &at);
    ASSERT_GE(blocked, 0);
    // 60 px in three frames (0.05 s): a turn of the stack, never a tap on the cube it began on.
    s.Drag(at, Vector2(20, 0), 3);
    s.StepSeconds(0.6f);
    EXPECT_EQ(s.challengeMode->wrongMove, 0);
    EXPECT_FALSE(s.BlockAt(blocked)->failMove || s.BlockAt(blocked)->failMoveBack);

    // The cursor goes to the top of the stack (the blocked end), and Space taps it.
    PressKey(KeyCode::I);
    for (int k = 0; k < 3; ++k) PressKey(KeyCode::I);
    Block* selected = s.gc->CursorBlock();
    ASSERT_NE(selected, nullptr);
    ASSERT_FALSE(s.lc->CheckFreeToMove(selected->id, s.lc->blocks[size_t(selected->id)]));
    PressKey(KeyCode::Space);
    EXPECT_EQ(s.challengeMode->wrongMove, 1) << "a wrong keyboard tap costs a life, as a click does";
    EXPECT_EQ(LostMarks(), (std::vector<int>{4}));
    EXPECT_EQ(s.lc->blocks[size_t(selected->id)], 1);
}

TEST_F(ChallengeTest, TheCacheGoesWhenTheChallengeIsLostWonOrStartedAfresh) {
    TestScene& s = Make();
    auto cached = [] { return PlayerPrefs::GetInt(keys::kCachedLevelChallenge, -1); };
    auto cacheOneBlockAway = [&] {
        ASSERT_NO_FATAL_FAILURE(PlayFromTheList(0));
        ASSERT_NO_FATAL_FAILURE(FreeTap());
        s.Step(2);
        s.gc->OnApplicationFocus(false);
        ASSERT_EQ(cached(), 0);
    };

    // Lost: not resumable, whether the game is killed at the popup or sent away first.
    ASSERT_NO_FATAL_FAILURE(cacheOneBlockAway());
    for (int k = 0; k < 5; ++k) ASSERT_NO_FATAL_FAILURE(WrongTap());
    ASSERT_EQ(s.popupComplete->Title(), "Challenge Failed");
    EXPECT_EQ(cached(), -1) << "the loss drops the cache";
    s.gc->OnApplicationFocus(false);
    EXPECT_EQ(cached(), -1) << "a lost challenge is not cached with its lives back";
    s.StepSeconds(0.6f);
    s.TapButton(s.popupComplete->continueBtn.get());
    s.StepSeconds(0.6f);

    // Won: the cleared board is not cached when the game goes to the background.
    ASSERT_NO_FATAL_FAILURE(cacheOneBlockAway());
    for (int k = 0; k < 2; ++k) {
        ASSERT_NO_FATAL_FAILURE(FreeTap());
        s.Step(2);
    }
    ASSERT_TRUE(s.StepUntil([&] { return s.lc->CheckEndGame(); }));
    s.gc->OnApplicationFocus(false);
    EXPECT_EQ(cached(), -1);
    ASSERT_TRUE(s.StepUntil([&] { return Shown(s.popupComplete->gameObject()); }));
    s.StepSeconds(0.6f);
    s.TapButton(s.popupComplete->continueBtn.get());
    s.StepSeconds(0.6f);

    // Started afresh from the list while one is cached: the cache goes at the start.
    ASSERT_NO_FATAL_FAILURE(cacheOneBlockAway());
    s.gc->LeaveChallenge();
    s.gc->OnButtonChallenge();
    ASSERT_TRUE(Shown(s.confirm->gameObject()));
    s.confirm->OnButtonNo();
    s.StepSeconds(0.3f);
    s.TapButton(s.gc->challengeReward.at(0)->gameObject());
    EXPECT_TRUE(s.lc->challenge);
    EXPECT_EQ(cached(), -1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCountBlockKillChallenge, -1), 0);
}

TEST_F(ChallengeTest, TheBoardReportsTheChallengePlayedAndItsPanelGoesWithTheBoard) {
    TestScene& s = Make();
    std::vector<int> lost, won;
    Subscription onLost = BoardEvents::Main().challengeLost.Subscribe(
        [&](const ChallengeLost& e) { lost.push_back(e.challengeId); });
    Subscription onCleared = BoardEvents::Main().boardCleared.Subscribe([&](const BoardCleared& e) {
        if (e.challenge) won.push_back(e.challengeId);
    });
    const int coin = s.data->wallet.Coin();
    // The second challenge, whose id is not the default one.
    ASSERT_TRUE(s.challengeMode->GetChallengeLevel(1));
    ASSERT_TRUE(s.WaitForPlay());
    for (int k = 0; k < ChallengeMode::kLives; ++k) ASSERT_NO_FATAL_FAILURE(WrongTap());
    EXPECT_EQ(lost, std::vector<int>{1});
    s.StepSeconds(0.6f);
    s.TapButton(s.popupComplete->btnRetry.get());
    ASSERT_TRUE(s.WaitForPlay());
    for (int k = 0; k < 3; ++k) {
        ASSERT_NO_FATAL_FAILURE(FreeTap());
        s.Step(2);
    }
    ASSERT_TRUE(s.StepUntil([&] { return Shown(s.popupComplete->gameObject()); }));
    EXPECT_EQ(won, std::vector<int>{1});
    EXPECT_EQ(s.data->wallet.Coin(), coin + 50) << "the second challenge's reward";
    EXPECT_EQ(PackedIntArray::Get(keys::kChallengeClaimed), std::vector<int>{1});
    EXPECT_TRUE(Shown(s.challengeMode->wrongMoveUI.get()));
    s.StepSeconds(0.6f);
    s.TapButton(s.popupComplete->continueBtn.get());
    EXPECT_FALSE(s.lc->challenge);
    EXPECT_FALSE(Shown(s.challengeMode->wrongMoveUI.get())) << "the numbered board has no lives";
}

TEST_F(ChallengeTest, TheChallengeButtonAppearsWhenItsLevelIsUnlocked) {
    TestSceneOptions o;
    o.levels = {"1|1|1|1", "1|1|1|1"};
    o.configure = [](SceneConfig& c) { c.featureButtons.featureUnlockLevels = {0, 0, 1, 0, 0}; };
    Build(o);
    TestScene& s = *scene;
    ASSERT_TRUE(s.WaitForPlay());
    GameObject* button = s.gc->featureButtons->featureBtns.at(2).get();
    EXPECT_FALSE(Shown(button)) << "level 2 is not unlocked yet";
    s.TapCell(0);
    ASSERT_TRUE(s.StepUntil([&] { return Shown(s.popupComplete->continueBtn.get()); }));
    s.TapButton(s.popupComplete->continueBtn.get());
    EXPECT_TRUE(Shown(button)) << "the next level brings the button";
    s.StepSeconds(0.6f);  // the popup closes
    s.TapButton(button);
    s.StepSeconds(0.3f);
    EXPECT_TRUE(Shown(s.challengeList->gameObject()));
}

// Without going to the background: once a block has left, every block that leaves and every
// life lost is in the save by the end of its frame, so a kill gives back neither.
TEST_F(ChallengeTest, TheChallengeInPlayIsCachedAsItChanges) {
    TestScene& s = Make();
    ASSERT_NO_FATAL_FAILURE(PlayFromTheList(0));
    ASSERT_NO_FATAL_FAILURE(WrongTap());
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCachedLevelChallenge, -1), -1) << "nothing kept before a block left";
    ASSERT_NO_FATAL_FAILURE(FreeTap());
    s.Step(2);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCachedLevelChallenge, -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kWrongMoveChallenge), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCountBlockKillChallenge), 1);
    EXPECT_EQ(PlayerPrefs::GetString(keys::kCachedLevelDataChallenge), "1|1|3|-1|1|1");
    for (int lost = 2; lost <= 4; ++lost) {
        ASSERT_NO_FATAL_FAILURE(WrongTap());
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kWrongMoveChallenge), lost);
    }
}

TEST_F(ChallengeTest, AResumedChallengeKeepsItsLives) {
    // A save file, so its commits are counted and the second start reads what reached the file.
    TempDir folder("challenge");
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(folder.path()));
    SkipTutorials();
    std::string board;
    {
        TestScene& s = Make();
        ASSERT_NO_FATAL_FAILURE(PlayFromTheList(0));
        ASSERT_NO_FATAL_FAILURE(FreeTap());
        s.Step(2);
        ASSERT_NO_FATAL_FAILURE(WrongTap());
        const int commits = PlayerPrefs::CommitCount();
        s.gc->OnApplicationFocus(false);
        EXPECT_EQ(PlayerPrefs::CommitCount(), commits + 1) << "the whole challenge in one commit";
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kCachedLevelChallenge, -1), 0);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kWrongMoveChallenge), 1);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kCountBlockKillChallenge), 1);
        board = PlayerPrefs::GetString(keys::kCachedLevelDataChallenge);
        EXPECT_EQ(board, "1|1|3|-1|1|1") << "the block that left is an empty cell";
        scene.reset();
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(folder.path()));
    }
    // A new start: the challenge button asks, Yes resumes with the one life lost.
    TestScene& s = Make();
    s.gc->OnButtonChallenge();
    ASSERT_TRUE(Shown(s.confirm->gameObject()));
    EXPECT_FALSE(Shown(s.challengeList->gameObject()));
    s.TapButton(s.confirm->gameObject()->transform()->Find("Card/BtnYes")->gameObject());
    ASSERT_TRUE(s.WaitForPlay());
    EXPECT_TRUE(s.lc->challenge);
    EXPECT_EQ(s.challengeMode->currentChallenge, 0);
    EXPECT_EQ(s.challengeMode->wrongMove, 1);
    EXPECT_EQ(LostMarks(), std::vector<int>{4});
    EXPECT_EQ(s.gc->CountBlockKillChallenge, 1);
    EXPECT_EQ(s.lc->blocks, (std::vector<int>{-1, 1, 1}));
    EXPECT_EQ(s.gc->levelTxt->text, "Challenge 1");
    // Four more wrong taps make five: lost.
    for (int k = 0; k < 4; ++k) ASSERT_NO_FATAL_FAILURE(WrongTap());
    ASSERT_TRUE(Shown(s.popupComplete->gameObject()));
    EXPECT_EQ(s.popupComplete->Title(), "Challenge Failed");
}

TEST_F(ChallengeTest, ABrokenCacheFallsBackToTheLevelsAndNoAnswersOpenTheList) {
    TestScene& s = Make();
    {
        PlayerPrefs::WriteGroup group;
        PlayerPrefs::SetInt(keys::kCachedLevelChallenge, 0);
        PlayerPrefs::SetString(keys::kCachedLevelDataChallenge, "3|1|1|3|x");
    }
    s.gc->OnButtonChallenge();
    s.confirm->OnButtonNo();
    EXPECT_TRUE(Shown(s.challengeList->gameObject())) << "No opens the list, the cache kept";
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCachedLevelChallenge, -1), 0);
    s.challengeList->Hide();
    s.gc->OnButtonChallenge();
    s.confirm->OnButtonYes();
    EXPECT_FALSE(s.lc->challenge);
    EXPECT_EQ(s.gc->levelTxt->text, "Level 1");
    EXPECT_FALSE(Shown(s.gc->btnLevel2.get()));
    ASSERT_TRUE(s.WaitForPlay()) << "the numbered level plays instead";
}

}  // namespace
}  // namespace quillow::test
