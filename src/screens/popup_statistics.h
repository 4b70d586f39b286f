// PopupStatistics: the player's statistics screen: levels cleared per day over the last two
// weeks as bars, the total, the median and last time a level took, and the endless best over
// time as steps. A sliding screen under the canvas, inactive until Home's Stats button shows it;
// it reads the records (PlayerStats) each time it is shown. Escape or its close button leaves.
#pragma once
#include <vector>

#include "platform/engine/object.h"
#include "screens/sliding_screen.h"

namespace quillow {

class GameObject;
class Image;
class Text;
class Transform;
class UiKit;

class PopupStatistics : public SlidingScreen {
public:
    static constexpr int kDays = 14;            // the bar chart's span, ending today
    static constexpr float kBarHeight = 230.f;  // the busiest day's bar, canvas units
    static constexpr float kBestWidth = 820.f;  // the endless chart's area
    static constexpr float kBestHeight = 170.f;

    std::vector<ObjectRef<Image>> bars;  // kDays, oldest first
    std::vector<ObjectRef<Text>> barCounts;
    std::vector<ObjectRef<Text>> dayLabels;
    ObjectRef<Text> clearsEmpty;  // "No levels cleared yet" over the empty chart
    ObjectRef<Text> totalLine;
    ObjectRef<Text> timeLine;
    ObjectRef<Text> bestTitle;
    ObjectRef<Text> bestEmpty;
    ObjectRef<Text> bestFrom, bestTo;  // the dates under the endless chart's ends
    ObjectRef<Transform> bestArea;     // the steps are drawn under it
    Color barColor, todayColor, stepFill, stepLine;

    // Reads the records as they stand and slides the screen in.
    void ShowStatistics();
    void OnButtonClose();

    int steps() const { return steps_; }  // steps drawn in the endless chart

private:
    void Fill();
    void DrawSteps(int today);
    std::vector<ObjectRef<GameObject>> stepObjects_;
    int steps_ = 0;
};

// Builds the screen under `canvas` with the interface kit, inactive.
PopupStatistics* BuildPopupStatistics(GameObject* canvas, const UiKit& kit);

}  // namespace quillow
