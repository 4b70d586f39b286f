// PopupLeaderboard: the desktop's leaderboard screen, showing the best endless scores the
// local games service keeps, with their dates; the run in play is highlighted. Built inactive
// under the canvas; the local backend's presenter shows it with the rows, on the main loop.
#pragma once
#include <string>
#include <vector>

#include "platform/backends/games_service.h"
#include "platform/engine/object.h"
#include "screens/screen_stack.h"

namespace quillow {

class GameObject;
class Text;
struct UiStyle;

class PopupLeaderboard : public UiScreen {
public:
    std::vector<ObjectRef<Text>> rankTxt, scoreTxt, dateTxt;  // one per shown row
    ObjectRef<Text> emptyTxt;                                 // shown when no score is kept yet
    Color ink, highlight;

    // Fills the rows and activates the screen.
    void Show(const std::vector<LeaderboardEntry>& rows);
    void Hide();
    // "12/23/2026" in local time.
    static std::string DateText(int64_t time);
};

PopupLeaderboard* BuildPopupLeaderboard(GameObject* canvas, const UiStyle& style);

}  // namespace quillow
