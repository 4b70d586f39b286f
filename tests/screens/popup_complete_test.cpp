// The level-complete popup in the headless game scene: its three layouts, the timing of the
// continue button, continue and retry pressed through the event system (once per showing),
// the one review request and leaving a finished challenge.
#include "screens/popup_complete.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "flow/flow_scene.h"
#include "modes/challenge/challenge_item.h"
#include "platform/backends/review_service.h"
#include "platform/engine/transform.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/text.h"
#include "progress/stored_keys.h"
#include "screens/feature_buttons.h"

namespace quillow::test {
namespace {

class PopupCompleteTest : public SceneTest {
protected:
    // Eight one-block levels.
    FlowScene& Make() {
        SceneOptions o;
        o.levels = std::vector<std::string>(8, "1|1|1|1");
        o.challenges = {"1|2|1|1|1"};  // what the retry of a lost challenge reads
        Build(o);
        scene->Step();
        pc = scene->popupComplete;
        return *scene;
    }
    // Plays the board in front of us to its end by tapping its one block.
    void ClearBoard() {
        // A failed ASSERT returns from this helper only, not from the test that called it. It also
        // needs a void function, which is why the helper returns nothing.
        ASSERT_TRUE(scene->WaitForPlay());
        scene->TapCell(0);
        scene->Step(2);
        ASSERT_TRUE(pc->gameObject()->activeSelf()) << "the board's end opens the popup";
    }
    GameObject* Continue() const { return pc->continueBtn.get(); }
    // An empty reference counts as not active instead of being dereferenced.
    static bool Active(const ObjectRef<GameObject>& go) { return go && go->activeInHierarchy(); }
    // Sprites are matched by the texture they share, so two different Sprite values over one
    // texture count as the same face.
    static bool SameSprite(const Sprite& s, const std::vector<Sprite>& list) {
        return std::any_of(list.begin(), list.end(), [&](const Sprite& x) { return x.texture == s.texture; });
    }

    PopupComplete* pc = nullptr;
};

TEST_F(PopupCompleteTest, ClearedLevelShowsTitlePhraseAndRewardThenContinueAfterHalfASecond) {
    FlowScene& s = Make();
    // The faces are painted on the first showing that needs them, not while start-up waits.
    EXPECT_TRUE(pc->iconList.empty());
    EXPECT_TRUE(pc->iconFailList.empty());
    ClearBoard();
    EXPECT_EQ(pc->Title(), "Level Complete");
    EXPECT_EQ(pc->iconList.size(), 3u);
    EXPECT_TRUE(pc->iconFailList.empty()) << "a win paints no sad face";
    EXPECT_EQ(pc->coinText->text, "+99");
    EXPECT_TRUE(Active(pc->congratFX));
    EXPECT_TRUE(SameSprite(pc->emoIcon->sprite, pc->iconList));
    std::vector<std::string> upper;
    // Each phrase is taken by value, so upper-casing it leaves the popup's own list alone. The
    // unsigned char parameter matters because toupper is undefined for a negative char.
    for (std::string p : pc->congratStrs) {
        std::transform(p.begin(), p.end(), p.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        upper.push_back(p);
    }
    EXPECT_NE(std::find(upper.begin(), upper.end(), pc->congratTxt->text), upper.end())
        << "a phrase of the list, in upper case: " << pc->congratTxt->text;

    EXPECT_FALSE(Continue()->activeSelf());
    // The two steps bracket the half second: at 0.4 the button is still hidden, at 0.4 + 0.15 =
    // 0.55 it is shown.
    s.StepSeconds(0.4f);
    EXPECT_FALSE(Continue()->activeSelf()) << "continue waits for the show animation";
    s.StepSeconds(0.15f);
    EXPECT_TRUE(Continue()->activeSelf());
    EXPECT_NEAR(pc->coinText->transform()->localScale().x, 1.f, 1e-3);
    EXPECT_NEAR(pc->textList[1]->transform()->localScale().x, 1.f, 1e-3);
    EXPECT_FALSE(Active(pc->btnRetry)) << "retry belongs to a lost challenge";
}

TEST_F(PopupCompleteTest, DoubleTapOnContinueAdvancesOnceAndTheHideResetsThePopup) {
    FlowScene& s = Make();
    ClearBoard();
    s.StepSeconds(0.6f);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentLevel, 0), 1) << "the level end stores the next level";
    EXPECT_EQ(s.lc->currentLevel, 0) << "the board in play moves on only on continue";

    // No frame runs between the two taps here, so the second arrives while the hide is under way.
    // Handled twice, they would take the level from 0 to 2 instead of 1.
    s.TapButton(Continue());
    s.TapButton(Continue());
    EXPECT_EQ(s.lc->currentLevel, 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentLevel, 0), 1) << "two presses, one level";
    EXPECT_TRUE(pc->isHide);

    // Long enough for the hide to finish. Only then is isHide cleared and are the texts and the
    // face put back, ready for the next showing.
    s.StepSeconds(0.5f);
    EXPECT_FALSE(pc->gameObject()->activeSelf());
    EXPECT_FALSE(pc->isHide);
    for (auto& t : pc->textList) EXPECT_FALSE(t->activeSelf());
    EXPECT_FALSE(pc->emoIcon->gameObject()->activeSelf());
    EXPECT_EQ(pc->emoIcon->transform()->localPosition(), Vector3(0, 450, 0));

    // The next board plays and ends as usual; a tap after the hide is the board's again.
    ClearBoard();
    // The second showing needs isHide cleared by the first hide; left set, this press would be
    // ignored and the level would stay at 1.
    s.StepSeconds(0.6f);
    s.TapButton(Continue());
    EXPECT_EQ(s.lc->currentLevel, 2);
}

TEST_F(PopupCompleteTest, LostChallengeShowsTheFailureLayoutAndRetryIsPressedOnce) {
    FlowScene& s = Make();
    ASSERT_TRUE(s.WaitForPlay());
    s.lc->challenge = true;
    PlayerPrefs::SetInt(keys::kCachedLevelChallenge, 3);
    // The last argument tells a won game from a lost one: false gives the failure layout here,
    // while the same call with true gives "Challenge Complete" in the next test.
    s.gc->ShowPopupNext(true, 0, false);
    EXPECT_EQ(pc->Title(), "Challenge Failed");
    EXPECT_EQ(pc->congratTxt->text, "");
    EXPECT_EQ(pc->coinText->text, "+0");
    EXPECT_FALSE(Active(pc->congratFX));
    EXPECT_EQ(pc->iconFailList.size(), 2u);
    EXPECT_TRUE(SameSprite(pc->emoIcon->sprite, pc->iconFailList));
    s.StepSeconds(0.6f);
    EXPECT_FALSE(pc->coinText->gameObject()->activeSelf()) << "no reward line";
    // Fatal, since the lines below go through btnRetry and must not run with an empty reference.
    ASSERT_TRUE(Active(pc->btnRetry));
    EXPECT_NEAR(pc->btnRetry->transform()->localScale().x, 0.9f, 1e-3);
    EXPECT_NEAR(pc->textList[1]->transform()->localScale().x, 1.2f, 1e-3);
    EXPECT_TRUE(Continue()->activeSelf());

    s.TapButton(pc->btnRetry.get());
    EXPECT_TRUE(pc->isHide);
    s.TapButton(Continue());  // a press while the popup closes does nothing
    // Had the late continue press gone through, it would have left the challenge and cleared this
    // flag, as it does after a won one.
    EXPECT_TRUE(s.lc->challenge) << "the retry's fresh challenge is still played";
    s.StepSeconds(0.5f);
    EXPECT_FALSE(pc->gameObject()->activeSelf());
    EXPECT_FALSE(pc->btnRetry->activeSelf()) << "retry is hidden at the end of every hide";
}

TEST_F(PopupCompleteTest, ContinueAfterAWonChallengeLeavesItAndBringsTheLevelBack) {
    FlowScene& s = Make();
    ASSERT_TRUE(s.WaitForPlay());
    auto* item = GameObject::Create("ChallengeItem")->AddComponent<ChallengeItem>();
    item->rewardCoin = 12345;
    // The first item of the list, so index 0 passed to ShowPopupNext finds its reward of 12345,
    // which the popup shortens to "+12.3K".
    s.gc->challengeReward.push_back(item);
    GameObject* btnLevel2 = GameObject::Create("btnLevel2");
    s.gc->btnLevel2 = btnLevel2;
    s.gc->featureButtons->featureBtns.clear();
    s.gc->featureButtons->featureUnlockLevels.clear();  // no feature waits for a level here
    // Five fresh buttons with only the first active, so the final loop over 1 to 4 can pass only
    // if leaving the challenge switched them on.
    for (int i = 0; i < 5; ++i) {
        GameObject* b = GameObject::Create("feature");
        b->SetActive(i == 0);
        s.gc->featureButtons->featureBtns.push_back(b);
    }
    s.lc->challenge = true;
    PlayerPrefs::SetInt(keys::kCachedLevelChallenge, 0);

    s.gc->ShowPopupNext(true, 0, true);
    EXPECT_EQ(pc->Title(), "Challenge Complete");
    EXPECT_EQ(pc->coinText->text, "+12.3K") << "the reward in the money format";
    s.StepSeconds(0.6f);
    s.TapButton(Continue());
    // The fallback given to GetInt is 0, so the -1 can only have been written by the continue
    // press.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCachedLevelChallenge, 0), -1);
    EXPECT_FALSE(s.lc->challenge) << "the numbered level is back";
    EXPECT_EQ(s.lc->currentLevel, 0);
    EXPECT_FALSE(btnLevel2->activeSelf());
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(s.gc->featureButtons->featureBtns[i]->activeSelf());
}

TEST_F(PopupCompleteTest, ReviewIsAskedOnceOnTheFirstContinueFromLevelSixOn) {
    FlowScene& s = Make();
    RecordingReviewService review;
    s.gc->reviewService = &review;
    ASSERT_TRUE(s.WaitForPlay());
    struct Case {
        int level;
        size_t requestsAfter;
    };
    // Levels are counted from zero: index 4 is level five and asks nothing, index 5 is level six
    // and makes the one request, index 6 must leave the count at 1.
    for (Case c : {Case{4, 0}, Case{5, 1}, Case{6, 1}}) {
        s.lc->currentLevel = c.level;
        s.gc->ShowPopupNext(false, -1, true);
        s.StepSeconds(0.6f);
        s.TapButton(Continue());
        // The hide has to end before the next round, or its continue press would fall into the old
        // hide and be ignored.
        s.StepSeconds(0.5f);
        EXPECT_EQ(review.requests.size(), c.requestsAfter) << "after finishing level index " << c.level;
    }
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kReview, 0), 1);
}

TEST_F(PopupCompleteTest, ANewShowingDuringTheHideStaysOpen) {
    FlowScene& s = Make();
    pc->ShowFx(99, false, true);
    s.StepSeconds(0.6f);
    pc->HideFx();
    // The hide is caught partway, before it has closed the popup. The full second after the new
    // ShowFx runs well past the point where the old hide would have ended.
    s.StepSeconds(0.1f);
    pc->ShowFx(27, false, true);
    s.StepSeconds(1.f);
    EXPECT_TRUE(pc->gameObject()->activeSelf()) << "the old hide must not close the new showing";
    EXPECT_TRUE(Continue()->activeSelf());
    EXPECT_EQ(pc->coinText->text, "+27");
    // Within six percent of the resting scale, so from 0.376 to 0.424.
    EXPECT_NEAR(pc->emoIcon->transform()->localScale().x, 0.4f, 0.4f * 0.06f);
}

}  // namespace
}  // namespace quillow::test
