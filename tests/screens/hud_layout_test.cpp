// The play screen's layout in the window shapes the game meets: what it shows over the board
// leaves every button and its caption uncovered.
#include "screens/hud_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/game_hud.h"
#include "support/scene_test.h"

namespace quillow::test {
namespace {

// A screen rectangle (pixels) as its lowest and highest corner.
struct Box {
    Vector2 low, high;
    bool Overlaps(const Box& o) const {
        return low.x < o.high.x && o.low.x < high.x && low.y < o.high.y && o.low.y < high.y;
    }
};

Box ScreenBox(const GameObject& element) {
    Vector3 c[4];
    element.GetComponent<RectTransform>()->GetWorldCorners(c);
    return {Vector2(std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y)),
            Vector2(std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y))};
}

std::string Describe(const Box& b) {
    return "(" + std::to_string(int(b.low.x)) + "," + std::to_string(int(b.low.y)) + ")-(" +
           std::to_string(int(b.high.x)) + "," + std::to_string(int(b.high.y)) + ")";
}

class HudLayoutTest : public SceneTest {};

// The tips over the board clear every button of the HUD with its caption, hidden ones
// included: the first level's tip shows on every replay of it (endless, the album and the rest
// may be open then), and the depth hint the first time a block points along the view, on any
// level of any mode. The turning hint shows on the first play of level 4 only, before the
// album (level 5) and endless mode (level 15) open. The two that may show together keep apart,
// and each stays inside the window, off the stack's band, with its words fitting its panel.
TEST_F(HudLayoutTest, TheTipsCoverNoButtonOrCaptionTheyMayShowWith) {
    const struct {
        int width, height;
        bool columns;
    } shapes[] = {{540, 960, false}, {1280, 720, true}, {1920, 1080, true}, {1366, 768, true}};
    const struct {
        const char* name;
        std::vector<std::string> never;  // buttons never shown while the tip is
    } tips[] = {
        {"TutTap", {}}, {"TutDepth", {}}, {"TutRotate", {"BtnPuzzle", "BtnEndless", "BtnLeaderboard"}}};
    for (const auto& w : shapes) {
        SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
        TestSceneOptions options;
        options.width = w.width;
        options.height = w.height;
        options.challenges = {"1|1|1|1"};  // so the HUD has the challenge list's button too
        scene.reset();                     // its level file goes with it
        TestScene& s = Build(options);
        ASSERT_TRUE(s.WaitForPlay());
        ASSERT_EQ(s.scene.hud->layout->columns(), w.columns);
        Transform* hud = s.scene.hud->transform();
        ASSERT_TRUE(hud->Find("TutTap")->gameObject()->activeSelf()) << "the first level shows its tip";
        const Box hudBox = ScreenBox(*hud->gameObject());
        for (const auto& tip : tips) {
            SCOPED_TRACE(tip.name);
            GameObject* panel = hud->Find(tip.name)->gameObject();
            const Box tipBox = ScreenBox(*panel);
            // Readable: the words fit the panel, in the layout's type and wrapping.
            Text* words = panel->GetComponentInChildren<Text>(true);
            ASSERT_NE(words, nullptr);
            const Rect room = words->rectTransform()->rect();
            const Vector2 need = words->PreferredSize();
            EXPECT_LE(need.x, room.width) << words->text;
            EXPECT_LE(need.y, room.height) << words->text;
            EXPECT_GE(tipBox.low.x, 0.f);
            EXPECT_LE(tipBox.high.x, float(w.width));
            EXPECT_GE(tipBox.low.y, hudBox.low.y);
            EXPECT_LE(tipBox.high.y, float(w.height));
            if (w.columns) {
                // The stack's band is the middle of the HUD, between the side columns.
                const Rect area = hud->GetComponent<RectTransform>()->rect();
                const float share = HudLayout::PlayBand(Vector2(area.width, area.height)).width;
                const float column = (hudBox.high.x - hudBox.low.x) * 0.5f * (1.f - share);
                EXPECT_TRUE(tipBox.high.x <= hudBox.low.x + column || tipBox.low.x >= hudBox.high.x - column)
                    << Describe(tipBox) << " lies in the stack's band";
            }
            int checked = 0;
            bool challenges = false;
            for (Button* b : s.scene.hud->gameObject()->GetComponentsInChildren<Button>(true)) {
                const std::string& name = b->gameObject()->name;
                if (std::find(tip.never.begin(), tip.never.end(), name) != tip.never.end()) continue;
                EXPECT_FALSE(tipBox.Overlaps(ScreenBox(*b->gameObject())))
                    << "the tip " << Describe(tipBox) << " covers " << name << " "
                    << Describe(ScreenBox(*b->gameObject()));
                if (Transform* caption = b->transform()->Find("Caption"))
                    EXPECT_FALSE(tipBox.Overlaps(ScreenBox(*caption->gameObject())))
                        << "the tip " << Describe(tipBox) << " covers the caption of " << name << " "
                        << Describe(ScreenBox(*caption->gameObject()));
                ++checked;
                challenges = challenges || name == "BtnChallenges";
            }
            EXPECT_TRUE(challenges);
            EXPECT_GE(checked, 8) << "home, skins, endless, levels, the album, restart, hint, peel and more";
        }
        const Box rotate = ScreenBox(*hud->Find("TutRotate")->gameObject());
        const Box depth = ScreenBox(*hud->Find("TutDepth")->gameObject());
        EXPECT_FALSE(rotate.Overlaps(depth)) << Describe(rotate) << " and " << Describe(depth);
    }
}

}  // namespace
}  // namespace quillow::test
