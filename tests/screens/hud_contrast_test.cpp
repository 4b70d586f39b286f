// Every text and icon of the play screen reads on what it is drawn on, for every skin: the
// texts on the board's background against both ends of its gradient, the rest against the
// panel or button face under them. Computed from the colours the built HUD carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/flow_scene.h"
#include "flow/game_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "progress/player_stats.h"
#include "scene/scene_builder.h"
#include "screens/board_ink.h"
#include "screens/contrast.h"
#include "screens/game_hud.h"
#include "screens/popup_statistics.h"
#include "screens/ui_kit.h"
#include "skins/skin_catalogue.h"

namespace quillow::test {
namespace {

std::string PathOf(const Transform* t) {
    std::string path;
    for (; t; t = t->parent()) path = t->gameObject()->name + (path.empty() ? "" : "/" + path);
    return path;
}

// What a HUD element is drawn on: the nearest visible image above it, laid over the board's
// background, or the background itself.
std::vector<Color> Backdrop(const GameObject& element, const std::vector<Color>& board) {
    if (element.GetComponent<BoardText>()) return board;
    for (const Transform* t = element.transform()->parent(); t; t = t->parent())
        if (const Image* face = t->gameObject()->GetComponent<Image>(); face && face->color.a > 0.f) {
            std::vector<Color> out;
            for (const Color& b : board) out.push_back(contrast::Over(face->color, b));
            return out;
        }
    return board;
}

TEST(Contrast, RatiosFollowTheRelativeLuminance) {
    const struct {
        Color a, b;
        float ratio;
    } cases[] = {
        {Color::Black(), Color::White(), 21.f},
        {Color::White(), Color::White(), 1.f},
        {Color(0x77 / 255.f, 0x77 / 255.f, 0x77 / 255.f), Color::White(), 4.48f},  // just below 4.5
        {Color(1.f, 0.f, 0.f), Color::White(), 4.0f},
        {Color(0.f, 0.f, 1.f), Color::Black(), 2.44f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(contrast::Ratio(c.a, c.b), c.ratio, 0.01f);
        EXPECT_NEAR(contrast::Ratio(c.b, c.a), c.ratio, 0.01f) << "order does not matter";
    }
    // A gradient's worst end decides; the better of two inks is taken.
    const std::vector<Color> ends = contrast::BackgroundEnds(Color(0.2f, 0.2f, 0.25f), 0.5f);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NEAR(ends[1].r, 0.6f, 1e-5f);
    EXPECT_LT(contrast::WorstRatio(Color::White(), ends), contrast::Ratio(Color::White(), ends[0]));
    EXPECT_EQ(contrast::ReadableInk({Color(0.1f, 0.1f, 0.1f)}, Color::Black(), Color::White()),
              Color::White());
    EXPECT_EQ(contrast::ReadableInk({Color(0.9f, 0.9f, 0.8f)}, Color::Black(), Color::White()),
              Color::Black());
    EXPECT_EQ(contrast::Over(Color(1, 1, 1, 0.5f), Color::Black()), Color(0.5f, 0.5f, 0.5f, 1.f));
}

class HudContrast : public SceneTest {};

TEST_F(HudContrast, EveryTextAndIconReadsOnEverySkin) {
    FlowScene& s = Build();
    ASSERT_TRUE(s.WaitForPlay());
    ASSERT_EQ(s.config.skins.backgroundColors.size(), size_t(skins::kSkinCount));
    GameObject* hud = s.scene.hud->gameObject();
    for (int skin = 0; skin < skins::kSkinCount; ++skin) {
        SCOPED_TRACE("skin " + std::to_string(skin));
        s.gc->ChangeSkin(skin);  // while playing, as the shop does
        s.Step(2);
        const std::vector<Color> board =
            contrast::BackgroundEnds(s.config.skins.backgroundColors[size_t(skin)], kBackgroundGradient);
        int checked = 0;
        for (const Text* t : hud->GetComponentsInChildren<Text>(true)) {
            const float worst = contrast::WorstRatio(t->color, Backdrop(*t->gameObject(), board));
            EXPECT_GE(worst, contrast::kMinimum) << PathOf(t->transform()) << " \"" << t->text << "\"";
            ++checked;
        }
        for (const Image* img : hud->GetComponentsInChildren<Image>(true)) {
            if (img->gameObject()->name != "CoinIcon") continue;
            EXPECT_GE(contrast::WorstRatio(img->color, Backdrop(*img->gameObject(), board)),
                      contrast::kMinimum)
                << PathOf(img->transform());
            ++checked;
        }
        EXPECT_GT(checked, 20) << "the title, the captions, the glyphs, the coins and the hint lines";
    }
}

// The statistics screen's texts, with their own alpha, on the card and panels under them.
TEST_F(HudContrast, TheStatisticsScreenReadsOnEverySkin) {
    FlowScene& s = Build();
    ASSERT_TRUE(s.WaitForPlay());
    PlayerStats::RecordLevelClear(0, 100, PlayerStats::Today());
    PlayerStats::RecordEndlessScore(50, PlayerStats::Today() - 2);
    PopupStatistics* screen = s.scene.popupStatistics;
    ASSERT_TRUE(screen);
    screen->ShowStatistics();
    for (int skin = 0; skin < skins::kSkinCount; ++skin) {
        SCOPED_TRACE("skin " + std::to_string(skin));
        s.gc->ChangeSkin(skin);
        s.Step(2);
        const std::vector<Color> board =
            contrast::BackgroundEnds(s.config.skins.backgroundColors[size_t(skin)], kBackgroundGradient);
        int checked = 0;
        for (const Text* t : screen->gameObject()->GetComponentsInChildren<Text>(false)) {
            if (t->text.empty()) continue;
            float worst = 1e9f;
            for (const Color& under : Backdrop(*t->gameObject(), board))
                worst = std::min(worst, contrast::Ratio(contrast::Over(t->color, under), under));
            // Large bold text (a title) needs 3:1, the rest 4.5:1, as in the WCAG measure.
            const float needed = t->fontSize >= UiStyle().titleSize * 0.5f ? 3.f : contrast::kMinimum;
            EXPECT_GE(worst, needed) << PathOf(t->transform()) << " \"" << t->text << "\"";
            ++checked;
        }
        EXPECT_GT(checked, 15) << "the title, the lines, the counts and the days";
    }
}

}  // namespace
}  // namespace quillow::test
