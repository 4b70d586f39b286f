// The play screen's layout in the window shapes the game meets: what it shows over the board
// leaves every button and its caption uncovered.
#include "screens/hud_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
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

// The first level's tip, shown on every replay of it, clears every button of the HUD with its
// caption, hidden ones included: a replay may show endless, the album and the rest.
TEST_F(HudLayoutTest, TheFirstLevelTipCoversNoButtonOrCaption) {
    const struct {
        int width, height;
        bool columns;
    } shapes[] = {{540, 960, false}, {1280, 720, true}, {1920, 1080, true}, {1366, 768, true}};
    for (const auto& w : shapes) {
        SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
        TestSceneOptions options;
        options.width = w.width;
        options.height = w.height;
        scene.reset();  // its level file goes with it
        TestScene& s = Build(options);
        ASSERT_TRUE(s.WaitForPlay());
        ASSERT_EQ(s.scene.hud->layout->columns(), w.columns);
        GameObject* tip = s.scene.hud->transform()->Find("TutTap")->gameObject();
        ASSERT_TRUE(tip->activeSelf()) << "the first level shows its tip";
        const Box tipBox = ScreenBox(*tip);
        EXPECT_GE(tipBox.low.x, 0.f);
        EXPECT_LE(tipBox.high.x, float(w.width));
        EXPECT_LE(tipBox.high.y, float(w.height));
        int checked = 0;
        for (Button* b : s.scene.hud->gameObject()->GetComponentsInChildren<Button>(true)) {
            const std::string& name = b->gameObject()->name;
            EXPECT_FALSE(tipBox.Overlaps(ScreenBox(*b->gameObject())))
                << "the tip " << Describe(tipBox) << " covers " << name << " "
                << Describe(ScreenBox(*b->gameObject()));
            if (Transform* caption = b->transform()->Find("Caption"))
                EXPECT_FALSE(tipBox.Overlaps(ScreenBox(*caption->gameObject())))
                    << "the tip " << Describe(tipBox) << " covers the caption of " << name << " "
                    << Describe(ScreenBox(*caption->gameObject()));
            ++checked;
        }
        EXPECT_GE(checked, 8) << "home, skins, endless, levels, the album, restart, hint, peel and more";
    }
}

}  // namespace
}  // namespace quillow::test
