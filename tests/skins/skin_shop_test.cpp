// The skin shop in the game's own scene: its amounts, the random unlock (its highlight run,
// the first prize, the empty pool), buying a skin sold directly through a scrolled grid, the
// advert's coins, the swatches, a damaged owned list, and a purchase killed before it is saved.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "flow/game_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/data.h"
#include "progress/packed_int_array.h"
#include "progress/stored_keys.h"
#include "skins/color_pick.h"
#include "skins/cube_skin_item.h"
#include "skins/popup_cube_skin.h"
#include "skins/skin_dresser.h"
#include "support/files.h"
#include "support/process.h"
#include "support/scene_test.h"
#include "support/seed.h"

namespace quillow {
namespace {

class SkinShop : public test::SceneTest {
protected:
    SkinShop() : SceneTest(false) {}
    void SetUp() override {
        SceneTest::SetUp();
        Random::Engine().InitState(test::TestSeed(7));
    }
    // The scene started, with `coins` stored; the shop shown and slid in.
    void Open(int coins, std::vector<int> owned = {0}) {
        PlayerPrefs::SetInt(keys::kCoin, coins);
        PackedIntArray::Set(keys::kUnlockedSkins, owned);
        PlayerPrefs::SetInt(keys::kOldSkin, 1);
        Build();
        scene->Step();
        gc = scene->gc;
        shop = scene->shop;
        gc->OnButtonSkin();
        scene->StepSeconds(0.3f);
    }
    CubeSkinItem* Entry(int id) const {
        return shop->content->GetChild(id)->gameObject()->GetComponent<CubeSkinItem>();
    }
    // Runs the random unlock to its end; returns how long it ran, in seconds.
    float RunUnlock() {
        shop->OnButtonUnlock();
        float t = 0;
        while (shop->unlocking && t < 5.f) {
            scene->StepSeconds(0.05f);
            t += 0.05f;
        }
        return t;
    }

    GameController* gc = nullptr;
    PopupCubeSkin* shop = nullptr;
};

TEST(SkinShopAmounts, PriceRewardAndHighlightsFollowTheOwnedCount) {
    struct Row {
        int owned, price, reward;
    };
    for (const Row& r :
         {Row{1, 300, 175}, Row{2, 700, 250}, Row{3, 1400, 375}, Row{4, 2500, 550}, Row{5, 4200, 775},
          Row{6, 6900, 1050}, Row{8, 19300, 1750}, Row{10, 61300, 2650}, Row{12, 219300, 3750}}) {
        EXPECT_EQ(PopupCubeSkin::UnlockPrice(r.owned), r.price) << r.owned;
        EXPECT_EQ(PopupCubeSkin::AdReward(r.owned), r.reward) << r.owned;
    }
    // A count no player reaches still prices high rather than wrapping into a bargain.
    EXPECT_EQ(PopupCubeSkin::UnlockPrice(40), INT32_MAX);
    for (auto [candidates, steps] :
         std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {5, 2}, {9, 4}, {10, 4}, {12, 4}})
        EXPECT_EQ(PopupCubeSkin::HighlightCount(candidates), steps) << candidates;
}

TEST_F(SkinShop, FirstUnlockGivesTheFirstSkinSelectsItAndRaisesThePrice) {
    Open(300);
    EXPECT_EQ(shop->coinRequiredTxt->text, "300");
    EXPECT_EQ(shop->coinRewardTxt->text, "+175");
    ASSERT_EQ(scene->data->firstSkin, 7);
    // Twelve candidates: four highlight steps of 0.2 s.
    const float ran = RunUnlock();
    EXPECT_NEAR(ran, 0.8f, 0.1f);
    EXPECT_EQ(Data::Instance->skins.Owned(), (std::vector<int>{0, 7}));
    EXPECT_EQ(Data::Instance->wallet.Coin(), 0);
    EXPECT_EQ(Data::Instance->skins.Selected(), 7);
    EXPECT_EQ(shop->unlockingId, 7);
    EXPECT_EQ(shop->coinRequired, 700);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kFirstUnlockSkin), 1);
    scene->Step();
    EXPECT_TRUE(Entry(7)->unlocked);
    EXPECT_FALSE(Entry(7)->lockImg->activeSelf());
    EXPECT_TRUE(Entry(7)->selected->activeSelf());
}

// The highlight runs c/2 times over few candidates, and not at all over one; every step lights a
// locked candidate, and the entry lit is the one the shop names.
TEST_F(SkinShop, HighlightRunsOverLockedCandidatesOnly) {
    PlayerPrefs::SetInt(keys::kFirstUnlockSkin, 1);
    Open(1000000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    const std::vector<int> pool = shop->Candidates();
    ASSERT_EQ(pool, (std::vector<int>{10, 11, 12}));
    shop->OnButtonUnlock();
    ASSERT_TRUE(shop->unlocking);
    scene->Step();
    EXPECT_NE(std::find(pool.begin(), pool.end(), shop->unlockingId), pool.end());
    EXPECT_TRUE(Entry(shop->unlockingId)->unlockingHighlight->activeSelf());
    EXPECT_TRUE(shop->OnBack()) << "the back action is taken";
    scene->StepSeconds(0.1f);
    EXPECT_TRUE(shop->gameObject()->activeSelf()) << "the shop stays open while it unlocks";
    scene->StepSeconds(0.2f);
    EXPECT_FALSE(shop->unlocking);
    EXPECT_EQ(Data::Instance->skins.Owned().size(), 11u);

    // One candidate left (both of the others bought): no highlight at all.
    Data::Instance->skins.Unlock(pool[0] == Data::Instance->skins.Owned().back() ? pool[1] : pool[0]);
    shop->SetCoin();
    shop->OnButtonUnlock();
    EXPECT_FALSE(shop->unlocking);
    EXPECT_EQ(Data::Instance->skins.Owned().size(), 13u);
}

TEST_F(SkinShop, WithNoLockedCandidateTheUnlockTakesNoCoins) {
    Open(5000, {0, 1, 2});
    shop->numCubeSkin = 3;
    shop->OnButtonUnlock();
    scene->StepSeconds(1.f);
    EXPECT_FALSE(shop->unlocking);
    EXPECT_EQ(Data::Instance->wallet.Coin(), 5000);
    EXPECT_EQ(Data::Instance->skins.Owned(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoin), 5000);
}

// Skin 18 sits below the grid's window: the wheel brings it up, a tap buys it.
TEST_F(SkinShop, BuyingSkin18With12000CoinsLeaves2000AndSelectsIt) {
    Open(12000);
    CubeSkinItem* item = Entry(18);
    EXPECT_TRUE(item->Buy->activeSelf());
    EXPECT_EQ(item->picture, 0);
    const Vector2 grid = test::TestScene::ScreenOf(shop->viewport->gameObject());
    Input::Enqueue(InputEvent::PointerMove(grid));
    Input::Enqueue(InputEvent::Wheel(-10.f));
    scene->Step(2);
    EXPECT_FLOAT_EQ(shop->content->localPosition().y, shop->MaxScroll());
    ASSERT_GT(shop->MaxScroll(), 0.f);
    scene->TapButton(item->ImageCube->gameObject());
    scene->Step();
    EXPECT_EQ(Data::Instance->wallet.Coin(), 2000);
    EXPECT_EQ(Data::Instance->skins.Selected(), 18);
    EXPECT_EQ(Data::Instance->skins.Owned(), (std::vector<int>{0, 18}));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoin), 2000);
    EXPECT_EQ(item->picture, 1);
    EXPECT_FALSE(item->Buy->activeSelf());
    EXPECT_FALSE(shop->colorOption->activeSelf()) << "a special skin has no colour choice";

    // Skin 19 at 2000 coins: the tap does nothing.
    scene->TapButton(Entry(19)->ImageCube->gameObject());
    scene->Step();
    EXPECT_EQ(Data::Instance->wallet.Coin(), 2000);
    EXPECT_EQ(Data::Instance->skins.Selected(), 18);
    EXPECT_TRUE(Entry(19)->Buy->activeSelf());

    // A drag that starts and ends on an owned skin scrolls the grid and selects nothing.
    gc->ChangeSkin(0);
    const Vector2 on18 = test::TestScene::ScreenOf(item->ImageCube->gameObject());
    scene->Drag(on18, Vector2(0, -3), 8);
    scene->Step();
    EXPECT_EQ(Data::Instance->skins.Selected(), 0);
    EXPECT_LT(shop->content->localPosition().y, shop->MaxScroll());
    EXPECT_NEAR(test::TestScene::ScreenOf(item->ImageCube->gameObject()).y, on18.y - 24.f, 1.f)
        << "the entry follows the pointer, so the release lands on it";
    scene->TapButton(item->ImageCube->gameObject());
    scene->Step();
    EXPECT_EQ(Data::Instance->skins.Selected(), 18) << "a tap still selects";
}

// Every colour skin 0-12 can be drawn. The unlock button is offered until all thirteen are
// owned, whatever special skins are owned beside them, and is disabled once they are.
TEST_F(SkinShop, EveryColourSkinCanBeDrawnAndTheButtonStaysUntilAllAreOwned) {
    auto upTo = [](int last, std::vector<int> more = {}) {
        std::vector<int> v;
        for (int i = 0; i <= last; ++i) v.push_back(i);
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    struct Case {
        const char* name;
        std::vector<int> owned;
        int left;  // the one colour skin still to draw, -1 for none
    };
    const std::vector<Case> cases = {
        {"skin 12 left", upTo(11), 12},
        {"skin 11 left", upTo(10, {12}), 11},
        {"skin 12 left beside every special skin", upTo(11, {13, 14, 15, 16, 17, 18, 19}), 12},
        {"every colour skin owned", upTo(12), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.reset();
        PlayerPrefs::Close();
        PlayerPrefs::OpenInMemory();
        Open(100000000, c.owned);
        scene->Step();
        const Button* button = shop->btnImg->GetComponent<Button>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->interactable, c.left >= 0);
        EXPECT_EQ(shop->btnImg->color, shop->btnStatus[c.left >= 0 ? 1 : 0]);
        if (c.left < 0) continue;
        EXPECT_EQ(shop->Candidates(), std::vector<int>{c.left});
        RunUnlock();
        EXPECT_TRUE(Data::Instance->skins.Owns(c.left));
        EXPECT_EQ(Data::Instance->skins.Selected(), c.left);
        scene->Step();
        EXPECT_FALSE(button->interactable) << "nothing is left to draw";
        EXPECT_EQ(shop->btnImg->color, shop->btnStatus[0]);
    }
}

// A direct purchase is one more skin owned: the unlock price, the unlock button's look and the
// advert's coins follow at once. Exactly 10,000 coins is enough.
TEST_F(SkinShop, ADirectPurchaseRepricesTheUnlockAndTheAdvert) {
    struct Case {
        int coins, left;
        bool canUnlock;  // the balance left covers the new price of 700
    };
    for (const Case& c : {Case{10000, 0, false}, Case{10300, 300, false}, Case{10700, 700, true}}) {
        SCOPED_TRACE(c.coins);
        scene.reset();
        PlayerPrefs::Close();
        PlayerPrefs::OpenInMemory();
        Open(c.coins);
        ASSERT_EQ(shop->coinRequired, 300);
        Entry(18)->OnButtonSelected();
        EXPECT_EQ(Data::Instance->skins.Owned(), (std::vector<int>{0, 18}));
        EXPECT_EQ(Data::Instance->wallet.Coin(), c.left);
        EXPECT_EQ(shop->coinRequiredTxt->text, "700");
        EXPECT_EQ(shop->coinRewardTxt->text, "+250");
        EXPECT_EQ(shop->btnImg->color, shop->btnStatus[c.canUnlock ? 1 : 0]);
        scene->Step();
        scene->ads.SetReady(AdFormat::Rewarded, true);
        shop->OnButtonAds();
        scene->ads.Deliver(AdEventKind::RewardReceived, AdFormat::Rewarded);
        scene->Step();
        EXPECT_EQ(Data::Instance->wallet.Coin(), c.left + 250) << "the advert pays for two skins owned";
    }
}

// A skin granted while the shop is open (a completed puzzle) reprices it on the next frame.
TEST_F(SkinShop, ASkinGrantedElsewhereRepricesTheOpenShop) {
    Open(500);
    ASSERT_EQ(shop->coinRequired, 300);
    Data::Instance->skins.Unlock(13);
    scene->Step();
    EXPECT_EQ(shop->coinRequired, 700);
    EXPECT_EQ(shop->coinAdd, 250);
    EXPECT_EQ(shop->btnImg->color, shop->btnStatus[0]) << "500 coins no longer pay for it";
}

TEST_F(SkinShop, AdvertPaysTheShopsRewardAndSwatchesFollowTheSelectedSkin) {
    Open(0);
    scene->ads.SetReady(AdFormat::Rewarded, true);
    shop->OnButtonAds();
    scene->ads.Deliver(AdEventKind::RewardReceived, AdFormat::Rewarded);
    scene->Step();
    EXPECT_EQ(Data::Instance->wallet.Coin(), 175);
    EXPECT_EQ(shop->coinTxt->text, "175");

    Data::Instance->skins.Unlock(12);
    gc->ChangeSkin(12);
    ASSERT_TRUE(shop->colorOption->activeSelf());
    const auto& colors = scene->scene.skins->tables().skinColorCollections[12].colors;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shop->colorPicks[size_t(i)]->colorImg->color, colors[size_t(i)]) << i;
    scene->Step();
    scene->TapButton(shop->colorPicks[2]->colorImg->gameObject());
    scene->Step();
    EXPECT_EQ(Data::Instance->skins.ColorChoices()[12], 2);
    EXPECT_EQ(PackedIntArray::Get(keys::kCustomColorIds)[12], 2);
    EXPECT_TRUE(shop->colorPicks[2]->selected->activeSelf());
    EXPECT_FALSE(shop->colorPicks[0]->selected->activeSelf());
}

// The card stays whole on screen from a small phone to a 4K monitor, in both orientations.
TEST(SkinShopLayout, TheCardFitsEveryWindow) {
    for (auto [w, h] : std::vector<std::pair<int, int>>{{320, 480}, {540, 960}, {1280, 720}, {3840, 2160}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        PlayerPrefs::OpenInMemory();
        {
            test::TestSceneOptions o;
            o.width = w;
            o.height = h;
            test::TestScene s(o);
            s.Step();
            s.gc->OnButtonSkin();
            s.StepSeconds(0.4f);
            Vector3 c[4];
            s.shop->card->GetComponent<RectTransform>()->GetWorldCorners(c);
            EXPECT_GE(c[0].x, 0.f);
            EXPECT_GE(c[0].y, 0.f);
            EXPECT_LE(c[2].x, float(w));
            EXPECT_LE(c[2].y, float(h));
            EXPECT_GT(c[2].x - c[0].x, 0.3f * float(std::min(w, h))) << "and it is not shrunk to nothing";
        }
        PlayerPrefs::Close();
    }
}

// A damaged stored list grants nothing and keeps skin 0; the shop prices what is really owned.
TEST_F(SkinShop, DamagedOwnedListFallsBackToWhatIsValid) {
    struct Case {
        const char* name;
        std::string stored;
        std::vector<int> owned;
    };
    const std::vector<Case> cases = {
        {"garbage", "%%not base64%%", {0}},
        {"empty", PackedIntArray::Encode(std::vector<int>{}), {0}},
        {"duplicates", PackedIntArray::Encode(std::vector<int>{0, 3, 3, 0}), {0, 3}},
        {"out of range", PackedIntArray::Encode(std::vector<int>{0, 25, -1, 7, 1 << 30}), {0, 7}},
        {"no skin 0", PackedIntArray::Encode(std::vector<int>{5}), {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.reset();
        PlayerPrefs::Close();
        PlayerPrefs::OpenInMemory();
        PlayerPrefs::SetInt(keys::kOldSkin, 1);
        PlayerPrefs::SetString(keys::kUnlockedSkins, c.stored);
        LogCapture log;
        Build();
        scene->Step();
        EXPECT_EQ(scene->data->skins.Owned(), c.owned);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "\"UnlockedSkins\""));
        scene->gc->OnButtonSkin();
        scene->Step();
        EXPECT_EQ(scene->shop->coinRequired, PopupCubeSkin::UnlockPrice(int(c.owned.size())));
    }
}

// A purchase is one commit of the save: killed right after the first commit it makes, the
// restarted game owns the skin exactly when it paid for it.
TEST_F(SkinShop, APurchaseKilledMidwayIsWholeOrAbsent) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        bool random;
        int coins, skin, left;
    };
    for (const Case& c :
         {Case{"random unlock", true, 300, 7, 0}, Case{"direct buy", false, 12000, 18, 2000}}) {
        SCOPED_TRACE(c.name);
        const test::TempDir dir("shop"), counting("shop-count");
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        PlayerPrefs::SetInt(keys::kCoin, c.coins);
        PlayerPrefs::SetInt(keys::kOldSkin, 1);
        PlayerPrefs::Close();
        fs::copy(dir.path(), counting.path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The game started on that save with the shop open, ready to buy.
        auto openShop = [&](const fs::path& at) {
            scene.reset();
            PlayerPrefs::Close();
            if (!PlayerPrefs::Open(at)) return false;
            Build();
            gc = scene->gc;
            shop = scene->shop;
            scene->Step();
            gc->OnButtonSkin();
            // Long enough for start-up's own writes (the first-launch settings) to be done.
            scene->StepSeconds(2.f);
            return true;
        };
        // A first run on a copy counts the commits before the purchase.
        ASSERT_TRUE(test::RunInChild([&] {
            if (!openShop(counting.path())) return false;
            std::ofstream(counting.path() / "commits") << PlayerPrefs::CommitCount();
            return true;
        }));
        const std::string before = test::ReadFile(counting.path() / "commits");
        ASSERT_FALSE(before.empty());
        const bool finished = test::RunInChild([&] {
            setenv(PlayerPrefs::kKillAfterCommitVariable, std::to_string(std::stoi(before) + 1).c_str(), 1);
            if (!openShop(dir.path())) return false;
            if (c.random)
                RunUnlock();
            else
                Entry(c.skin)->OnButtonSelected();
            return true;
        });
        EXPECT_FALSE(finished) << "the child is killed at the purchase's commit";
        scene.reset();
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        const std::vector<int> owned = PackedIntArray::Get(keys::kUnlockedSkins, 0, 1);
        const int coins = PlayerPrefs::GetInt(keys::kCoin);
        const bool hasSkin = std::find(owned.begin(), owned.end(), c.skin) != owned.end();
        EXPECT_TRUE(hasSkin && coins == c.left)
            << "owned " << owned.size() << " skins, " << coins << " coins";
        PlayerPrefs::Close();
        PlayerPrefs::OpenInMemory();
    }
}

}  // namespace
}  // namespace quillow
