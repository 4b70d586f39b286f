// The picture-puzzle screens in the game's own scene: the album (covers over the fragments not
// owned, refreshed when shown, scrolled by wheel and drag, opened from its play-screen button),
// the gained-fragment popup (its picture, one continue per showing) and the fragment icon's
// flight to its resting place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/board_events.h"
#include "flow/game_controller.h"
#include "platform/backends/ad_mediation.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/transform.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "progress/data.h"
#include "progress/stored_keys.h"
#include "screens/feature_buttons.h"
#include "screens/popup_complete.h"
#include "screens/popup_puzzle.h"
#include "screens/popup_puzzle_fragment.h"
#include "screens/puzzle_art.h"
#include "screens/puzzle_hud.h"
#include "screens/puzzle_picture.h"
#include "support/input.h"
#include "support/scene_test.h"

namespace quillow::test {
namespace {

class PuzzleScreensTest : public SceneTest {
protected:
    TestScene& Make() {
        Build();
        scene->Step();  // start-up: the puzzle records are read
        return *scene;
    }
    // Positions whose cover is shown, per view of the album, for puzzle p and picture pic.
    static std::vector<int> Covered(const PuzzlePicture& view) {
        std::vector<int> shown;
        for (int k = 0; k < int(view.puzzleFragments.size()); ++k)
            if (view.puzzleFragments[size_t(k)]->activeSelf()) shown.push_back(k);
        return shown;
    }
    static std::vector<int> AllBut(std::initializer_list<int> owned) {
        std::vector<int> v;
        for (int k = 0; k < 9; ++k)
            if (std::find(owned.begin(), owned.end(), k) == owned.end()) v.push_back(k);
        return v;
    }
};

TEST_F(PuzzleScreensTest, AlbumUncoversOwnedFragmentsEachTimeItIsShown) {
    PlayerPrefs::SetString(keys::PuzzleDataKey(1), "0|52|58");
    TestScene& t = Make();
    PopupPuzzle* album = t.album;
    ASSERT_EQ(album->pictures.size(), size_t(t.data->puzzleNum * 6));
    t.gc->ShowPopupPuzzle();
    // On the fixed clock the pictures are asked for one a frame, the window's first, so no
    // frame waits for more than one to be painted.
    t.Step();
    t.Step();
    std::vector<size_t> asked;
    for (size_t i = 0; i < album->pictures.size(); ++i)
        if (album->pictures[i]->showsPicture()) asked.push_back(i);
    EXPECT_EQ(asked, (std::vector<size_t>{0, 1}));
    t.StepSeconds(0.3f);
    for (const auto& ref : album->pictures) {
        const PuzzlePicture& view = *ref;
        SCOPED_TRACE(testing::Message() << "puzzle " << view.puzzleId << " picture " << view.picId);
        if (view.puzzleId == 1 && view.picId == 0)
            EXPECT_EQ(Covered(view), AllBut({0}));
        else if (view.puzzleId == 1 && view.picId == 5)
            EXPECT_EQ(Covered(view), AllBut({2, 8}));
        else
            EXPECT_EQ(Covered(view), AllBut({}));
    }

    // Once the worker is done, the pictures near the window are painted at the size they are
    // drawn (225 pixels across at this screen's half scale), opaque and unlike each other; the
    // rest of the list waits as the one-pixel placeholder.
    WaitForPuzzlePictures();
    t.Step();
    std::vector<const Texture*> painted;
    for (size_t i = 0; i < album->pictures.size(); ++i) {
        const Texture& a = *PictureImage(*album->pictures[i])->sprite.texture;
        if (album->pictures[i]->showsPicture()) {
            EXPECT_EQ(a.width(), 225) << "picture " << i;
            EXPECT_EQ(a.GetPixel(a.width() / 2, a.height() / 2).a, 1.f) << "picture " << i;
            for (const Texture* b : painted) EXPECT_NE(a.pixels(), b->pixels()) << "picture " << i;
            painted.push_back(&a);
        } else {
            EXPECT_EQ(a.width(), 1) << "picture " << i << " is far below the window";
        }
    }
    EXPECT_GE(painted.size(), 8u) << "the window shows about four rows of two";
    EXPECT_LT(painted.size(), album->pictures.size());

    // Scrolled to the end, the last pictures are asked for as well.
    album->ScrollTo(album->MaxScroll());
    t.StepSeconds(0.3f);
    WaitForPuzzlePictures();
    t.Step();
    EXPECT_EQ(PictureImage(*album->pictures.back())->sprite.texture->width(), 225);

    // Closed, the album gives every picture back: each texture is the placeholder again.
    album->HideFx();
    t.StepSeconds(0.3f);
    ASSERT_FALSE(album->gameObject()->activeSelf());
    for (size_t i = 0; i < album->pictures.size(); ++i) {
        EXPECT_FALSE(album->pictures[i]->showsPicture()) << "picture " << i;
        EXPECT_EQ(PictureImage(*album->pictures[i])->sprite.texture->pixels().size(), 4u) << "picture " << i;
    }

    // A fragment gained while the album is closed shows at its next opening.
    t.data->AddPuzzleFragment(334);
    t.gc->ShowPopupPuzzle();
    t.Step();
    const PuzzlePicture& p3 = *album->pictures[size_t(3 * 6 + 3)];
    ASSERT_EQ(p3.puzzleId * 10 + p3.picId, 33);
    EXPECT_EQ(Covered(p3), AllBut({4}));
}

TEST_F(PuzzleScreensTest, AlbumScrollsByWheelAndDragWithinItsList) {
    TestScene& t = Make();
    PopupPuzzle* album = t.album;
    t.gc->ShowPopupPuzzle();
    t.StepSeconds(0.3f);
    ASSERT_GT(album->MaxScroll(), 3000.f) << "four puzzles of six pictures do not fit one screen";
    const Vector2 middle(270.f, 480.f);
    Input::Enqueue(InputEvent::PointerMove(middle));
    Input::Enqueue(InputEvent::Wheel(-2));  // towards the player: further down the list
    t.Step();
    const float afterWheel = album->scrollOffset;
    EXPECT_GT(afterWheel, 0.f);
    Input::Enqueue(InputEvent::Wheel(1));
    t.Step();
    EXPECT_NEAR(album->scrollOffset, afterWheel / 2, 0.5f);

    // Dragging up by 100 pixels moves the list up by as many canvas units (two per pixel here).
    const float before = album->scrollOffset;
    t.Drag(middle, Vector2(0.f, 10.f), 10);
    EXPECT_NEAR(album->scrollOffset, before + 200.f, 1.f);

    // Never past either end.
    Input::Enqueue(InputEvent::Wheel(-500));
    t.Step();
    EXPECT_FLOAT_EQ(album->scrollOffset, album->MaxScroll());
    t.Drag(middle, Vector2(0.f, -200.f), 20);
    EXPECT_FLOAT_EQ(album->scrollOffset, 0.f);
    EXPECT_TRUE(t.lc->started) << "the board under the album is untouched";
}

TEST_F(PuzzleScreensTest, AlbumButtonOpensTheAlbum) {
    TestScene& t = Make();
    GameObject* button = t.gc->featureButtons->featureBtns.at(1).get();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(t.WaitForPlay());
    button->SetActive(true);  // as ShowButtonUI does once its level is unlocked
    t.TapButton(button);
    t.Step();
    EXPECT_TRUE(t.album->gameObject()->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt(keys::FeatureBtnKey(1), 0), 1);
}

TEST_F(PuzzleScreensTest, FragmentPopupShowsItsPictureWithTheNewPieceAndContinuesOnce) {
    TestScene& t = Make();
    t.data->AddPuzzleFragment(152);
    PopupPuzzleFragment* popup = t.fragmentPopup;
    popup->Show(152);
    PuzzlePicture& view = *popup->picture;
    EXPECT_EQ(PictureImage(view)->sprite.texture, t.scene.puzzleHud->puzzlePicture.at(11).texture);
    EXPECT_EQ(view.puzzleId, 1);
    EXPECT_EQ(view.picId, 5);
    EXPECT_EQ(Covered(view), AllBut({2}));
    EXPECT_FALSE(popup->btnContinue->activeSelf()) << "not before the picture has grown";
    t.StepSeconds(0.3f);
    ASSERT_TRUE(popup->btnContinue->activeInHierarchy());

    t.scene.plugin->HaveShowInter = true;  // the pacing countdown has run out
    const int offers = t.ads.ReadinessChecks(AdFormat::Interstitial);
    t.TapButton(popup->btnContinue.get());
    t.TapButton(popup->btnContinue.get());  // a second press while it shrinks
    t.StepSeconds(0.4f);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_EQ(t.ads.ReadinessChecks(AdFormat::Interstitial), offers + 1) << "the level end runs once";
    EXPECT_TRUE(t.popupComplete->gameObject()->activeSelf());
}

TEST_F(PuzzleScreensTest, FragmentPopupTakesReturnAndEscapeAsContinue) {
    for (KeyCode key : {KeyCode::Return, KeyCode::Escape}) {
        SCOPED_TRACE(KeyCodeName(key));
        TearDown();
        SetUp();
        TestScene& t = Make();
        ASSERT_TRUE(t.WaitForPlay());
        t.data->AddPuzzleFragment(152);
        PopupPuzzleFragment* popup = t.fragmentPopup;
        popup->Show(152);
        PressKey(key);  // before Continue has appeared: nothing yet
        t.StepSeconds(0.3f);
        ASSERT_TRUE(popup->gameObject()->activeSelf());
        ASSERT_TRUE(popup->btnContinue->activeInHierarchy());
        PressKey(key);
        PressKey(key);  // a second press while it shrinks
        t.StepSeconds(0.4f);
        EXPECT_FALSE(popup->gameObject()->activeSelf());
        EXPECT_TRUE(t.popupComplete->gameObject()->activeSelf()) << "the level end follows once";
    }
}

// Every piece of every picture is a piece of a picture: no cell of the 3x3 grid is a plain
// wash of sky or cloth, so the first piece a player gains always shows something.
TEST(PuzzleArt, EveryPieceOfEveryPictureShowsDetail) {
    for (int p = 0; p < kPuzzleArtPuzzles; ++p)
        for (int pic = 0; pic < kPuzzleArtPictures; ++pic) {
            const TexturePtr painted = PaintPuzzlePicture(p, pic, kPuzzlePictureSize);
            const Texture& tex = *painted;
            const int n = tex.width(), cell = n / 3;
            for (int k = 0; k < 9; ++k) {
                // Pixels where the picture changes sharply: the edges of its shapes.
                const int x0 = (k % 3) * cell, y0 = (2 - k / 3) * cell;  // the texture's rows run up
                int edges = 0;
                for (int y = y0; y < y0 + cell - 1; ++y)
                    for (int x = x0; x < x0 + cell - 1; ++x) {
                        const Color a = tex.GetPixel(x, y), r = tex.GetPixel(x + 1, y),
                                    u = tex.GetPixel(x, y + 1);
                        auto jump = [&](Color b) {
                            return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
                        };
                        edges += std::max(jump(r), jump(u)) > 0.15f ? 1 : 0;
                    }
                // 0.2 %: at least the outline of a small shape or two (a plain wash has none).
                EXPECT_GE(float(edges) / float(cell * cell), 0.002f)
                    << "puzzle " << p << " picture " << pic << " piece " << k;
            }
        }
}

// A picture painted on the art worker and swapped in on the main thread is, pixel for pixel,
// the picture painted in place at that size; a release while it is on its way keeps the
// placeholder.
TEST(PuzzleArt, WorkerPaintsThePictureItWasAskedFor) {
    struct Case {
        int puzzleId, picId, size;
    };
    for (const Case c : {Case{0, 0, kPuzzlePictureSize}, Case{2, 3, 225}, Case{3, 5, 97}}) {
        SCOPED_TRACE(testing::Message() << c.puzzleId << "/" << c.picId << " at " << c.size);
        const Texture& shown = *PuzzlePictureSprite(c.puzzleId, c.picId).texture;
        RequestPuzzlePicture(c.puzzleId, c.picId, c.size);
        WaitForPuzzlePictures();
        EXPECT_EQ(shown.width(), 1) << "swapped in only by the main thread";
        MainThreadQueue::Drain();
        ASSERT_EQ(shown.width(), c.size);
        EXPECT_EQ(shown.pixels(), PaintPuzzlePicture(c.puzzleId, c.picId, c.size)->pixels());
        ReleasePuzzlePicture(c.puzzleId, c.picId);
        EXPECT_EQ(shown.pixels().size(), 4u);
    }
    RequestPuzzlePicture(1, 1, 64);
    ReleasePuzzlePicture(1, 1);
    WaitForPuzzlePictures();
    MainThreadQueue::Drain();
    EXPECT_EQ(PuzzlePictureSprite(1, 1).texture->width(), 1) << "a paint that came too late";
}

// Covers tile their picture without a gap: each is opaque to its edge and they abut.
TEST(PuzzleArt, CoversHideTheirWholeCell) {
    const Texture& cover = *PuzzleCoverSprite().texture;
    for (int y = 0; y < cover.height(); ++y)
        for (int x = 0; x < cover.width(); ++x) ASSERT_FLOAT_EQ(cover.GetPixel(x, y).a, 1.f) << x << "," << y;
}

TEST_F(PuzzleScreensTest, FragmentIconFliesFromTheBlockToItsRestingPlace) {
    TestScene& t = Make();
    ASSERT_TRUE(t.WaitForPlay());
    PuzzleHud& hud = *t.scene.puzzleHud;
    t.lc->havePuzzle = true;  // as a puzzle board has it
    t.lc->puzzleFragId = 247;
    BoardEvents::Main().fragmentPickedUp.Emit({0, t.BlockAt(0)->transform()->position()});
    Image* flying = hud.puzzleFragIcon.get();
    Image* resting = hud.puzzleFragIconf.get();
    const Vector2 start = TestScene::ScreenOf(flying->gameObject());
    EXPECT_NEAR(start.x, t.ScreenOf(0).x, 1.f);
    EXPECT_NEAR(start.y, t.ScreenOf(0).y, 1.f);
    EXPECT_EQ(flying->sprite.texture, hud.puzzleFragmentIcons.at(7).texture);
    EXPECT_EQ(resting->sprite.texture, hud.puzzleFragmentIcons.at(7).texture);

    t.StepSeconds(0.3f);
    ASSERT_TRUE(flying->gameObject()->activeSelf());
    const float midScale = flying->transform()->localScale().x;
    EXPECT_GT(midScale, 0.f);
    EXPECT_LT(midScale, 0.4f);
    EXPECT_FALSE(resting->gameObject()->activeSelf());

    t.StepSeconds(0.4f);
    EXPECT_FALSE(flying->gameObject()->activeSelf());
    EXPECT_TRUE(resting->gameObject()->activeSelf());
    const Vector2 end = TestScene::ScreenOf(flying->gameObject());
    const Vector2 target = TestScene::ScreenOf(hud.puzzleIconTarget->gameObject());
    EXPECT_NEAR(end.x, target.x, 1.f);
    EXPECT_NEAR(end.y, target.y, 1.f);
}

// The puzzle block tapped last ends the level while its icon is still flying: the level end
// hides both icons, and the end of the flight must not bring the resting one back.
TEST_F(PuzzleScreensTest, IconsStayHiddenWhenTheLevelEndsDuringTheFlight) {
    PlayerPrefs::SetInt(keys::kCurrentLevel, 4);
    TestSceneOptions o;
    o.levels = std::vector<std::string>(6, "1|1|1|1");
    Build(o);
    TestScene& t = *scene;
    t.Step();
    t.gc->OnButtonRestart();  // read afresh now that the puzzle levels are listed
    ASSERT_TRUE(t.WaitForPlay());
    ASSERT_TRUE(t.lc->havePuzzle);
    ASSERT_EQ(t.lc->blocks, std::vector<int>{7});
    t.TapCell(0);
    ASSERT_TRUE(t.StepUntil([&] { return t.fragmentPopup->btnContinue->activeInHierarchy(); }));
    t.StepSeconds(1.f);
    EXPECT_FALSE(t.scene.puzzleHud->puzzleFragIcon->gameObject()->activeSelf());
    EXPECT_FALSE(t.scene.puzzleHud->puzzleFragIconf->gameObject()->activeSelf());
}

}  // namespace
}  // namespace quillow::test
