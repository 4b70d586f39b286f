// PopupLeaderboard: the desktop's leaderboard screen, showing the best endless scores the
// local games service keeps, with their dates, or the studio's server's daily, weekly and
// all-time boards; the player's own row is highlighted. Built inactive
// under the canvas; the local backend's presenter shows it with the rows, on the main loop.
#pragma once
#include <string>
#include <vector>

#include "platform/backends/games_service.h"
#include "platform/backends/server_games_service.h"
#include "platform/engine/object.h"
#include "screens/screen_stack.h"

namespace quillow {

class GameObject;
class Text;
class Button;
struct UiStyle;

class PopupLeaderboard : public UiScreen {
public:
    std::vector<ObjectRef<Text>> rankTxt, nameTxt, scoreTxt, dateTxt;  // one per shown row
    ObjectRef<Text> emptyTxt;                                          // shown when no score is kept yet
    ObjectRef<Text> subtitleTxt;          // what the rows are: this computer's best, or a server board
    ObjectRef<Text> statusTxt;            // the player's own place, or why the server's boards are missing
    std::vector<ObjectRef<Button>> tabs;  // daily, weekly, all time: only with the studio's server
    std::string board = "alltime";        // the server board shown
    Color ink, highlight;

    // Fills the rows and activates the screen (this computer's own board).
    void Show(const std::vector<LeaderboardEntry>& rows);
    // A board of the studio's server, or, offline, the local rows with the reason.
    void ShowView(const LeaderboardView& view);
    void Hide();
    // "12/23/2026" in local time.
    static std::string DateText(int64_t time);
};

PopupLeaderboard* BuildPopupLeaderboard(GameObject* canvas, const UiStyle& style);

}  // namespace quillow
