/*
 * Fills a fixed set of text lines with scores, either plain rows through Show or a server board
 * through ShowView. ShowView calls Show for the rows and then adds the tabs and the status line in
 * place of the subtitle. The builder creates the lines once, and each showing rewrites them all.
 * The text lists run in parallel: one index means one line on the card.
 */
#include "screens/popup_leaderboard.h"

#include <ctime>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "screens/ui_kit.h"

namespace quillow {

// Formats a time in seconds as month/day/year in the player's local time zone, so the same moment
// can show different dates on two machines. In UTC, 0 gives 01/01/1970.
std::string PopupLeaderboard::DateText(int64_t time) {
    const std::time_t t = std::time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%m/%d/%Y", &local);
    return buf;
}

namespace {
// The ids used to request a board and to recognise the one shown. The titles below pair with them
// by index, so both lists must keep the same order.
const char* const kBoards[] = {"daily", "weekly", "alltime"};
const char* const kBoardTitles[] = {"Today", "This week", "All time"};
}  // namespace

void PopupLeaderboard::ShowView(const LeaderboardView& view) {
    board = view.board;
    // Runs before the changes below, because Show may switch the subtitle on, and this view needs
    // it off.
    Show(view.rows);
    for (size_t i = 0; i < tabs.size(); ++i)
        if (Button* b = tabs[i].get()) {
            b->gameObject()->SetActive(true);
            // The tab of the board on view is disabled, as there is nothing to switch to. Offline,
            // all tabs stay enabled, so even the current board can be requested again.
            b->interactable = view.offline || board != kBoards[i];
        }
    // The tabs stand where the subtitle does; the status line says what the rows are.
    if (Text* t = subtitleTxt.get()) t->gameObject()->SetActive(false);
    // An offline view gives its reason even if it carries a rank. Otherwise a rank brings the
    // score with it, shown as 0 if absent, and no rank means no score on this board.
    if (Text* t = statusTxt.get()) {
        t->gameObject()->SetActive(true);
        if (view.offline)
            t->text = "Offline, showing your best here: " + view.reason;
        else if (view.myRank)
            t->text = "You are number " + std::to_string(*view.myRank) + " with " +
                      std::to_string(view.myScore.value_or(0));
        else
            t->text = "No score of yours on this board yet";
    }
}

void PopupLeaderboard::Show(const std::vector<LeaderboardEntry>& rows) {
    if (ServerGamesService::Active() == nullptr) {
        if (Text* t = subtitleTxt.get()) t->gameObject()->SetActive(true);
    }
    // Walks the card's lines, not the rows: with three rows the first three lines are filled and
    // the rest blanked, clearing text from a longer list shown before. Rows beyond the last line
    // are dropped.
    for (size_t i = 0; i < scoreTxt.size(); ++i) {
        const bool used = i < rows.size();
        // The bounds check comes first, so rows[i] is not read for an unused line.
        const Color c = used && rows[i].latest ? highlight : ink;
        if (Text* t = rankTxt[i].get()) {
            // The rank is just the position in the list, so the caller must pass the rows already
            // in order.
            t->text = used ? std::to_string(i + 1) + "." : "";
            t->color = c;
        }
        if (Text* t = nameTxt[i].get()) {
            t->text = used ? rows[i].player : "";
            t->color = c;
        }
        if (Text* t = scoreTxt[i].get()) {
            t->text = used ? std::to_string(rows[i].score) : "";
            t->color = c;
        }
        if (Text* t = dateTxt[i].get()) {
            t->text = used ? DateText(rows[i].time) : "";
            t->color = c;
        }
    }
    if (Text* t = emptyTxt.get()) t->gameObject()->SetActive(rows.empty());
    gameObject()->SetActive(true);
}

void PopupLeaderboard::Hide() {
    gameObject()->SetActive(false);
}

PopupLeaderboard* BuildPopupLeaderboard(GameObject* canvas, const UiStyle& style) {
    const UiKit kit(style);
    GameObject* root = GameObject::Create("PopupLeaderboard", canvas->transform());
    kit.Backdrop(root);
    PopupLeaderboard* popup = root->AddComponent<PopupLeaderboard>();
    popup->ink = kit.style.cardInk;
    popup->highlight = kit.style.highlight;
    ObjectRef<PopupLeaderboard> self(popup);
    constexpr float kRow = 84.f;
    // The card grows by one row height for each line, so changing the number of lines needs no
    // change here.
    const float height = 420.f + kRow * LocalGamesService::kShownRows;
    Transform* card =
        kit.Card(root->transform(), "Card", {Vector2(920, height), Vector2(0)}, 56.f)->transform();
    UiKit::Panel(card, "Band", {Vector2(920, 170), Vector2(0), UiBox::kTop}, kit.style.band, 56.f);
    // Square lower corners: the band meets the white of the card along a straight edge.
    UiKit::Panel(card, "BandEdge", {Vector2(920, 60), Vector2(0, -110), UiBox::kTop}, kit.style.band, 0.f);
    UiKit::Label(card, "Title", {Vector2(860, 150), Vector2(0, -10), UiBox::kTop}, kit.style.titleSize * 0.8f,
                 kit.style.buttonInk, "Leaderboard");
    popup->subtitleTxt = UiKit::Label(card, "Subtitle", {Vector2(860, 80), Vector2(0, -185), UiBox::kTop},
                                      kit.style.hintSize, kit.style.cardInk, "Best endless scores");
    // The server's boards, one tab each; hidden until a server board is shown.
    for (int i = 0; i < 3; ++i) {
        // A string of its own for each tab, copied into the callback, which outlives this loop.
        const std::string name = kBoards[i];
        // The tabs are 270 wide at -290, 0 and 290, leaving 20 between neighbours.
        Button* tab = kit.PillButton(
            card, "Tab", {Vector2(270, 90), Vector2(-290.f + 290.f * float(i), -180), UiBox::kTop},
            kit.style.band, kBoardTitles[i], kit.style.hintSize, [self, name] {
                // The service is looked up at each press, not when the card is built; with none
                // active the press does nothing.
                if (ServerGamesService* s = ServerGamesService::Active()) s->ShowBoard(name);
            });
        tab->gameObject()->SetActive(false);
        popup->tabs.push_back(tab);
    }
    for (int i = 0; i < LocalGamesService::kShownRows; ++i) {
        // Offsets run downwards from the card's top: the first line is at -280, the second at
        // -364.
        const float y = -280.f - kRow * float(i);
        Text* rank = UiKit::Label(card, "Rank", {Vector2(100, kRow), Vector2(50, y), UiBox::kTopLeft},
                                  kit.style.bodySize, kit.style.cardInk);
        rank->alignment = TextAnchor::MiddleLeft;
        // Starts where the rank column ends, at 150, and its width of 330 takes it to 480, where
        // the score begins.
        Text* name = UiKit::Label(card, "Name", {Vector2(330, kRow), Vector2(150, y), UiBox::kTopLeft},
                                  kit.style.hintSize, kit.style.cardInk);
        name->alignment = TextAnchor::MiddleLeft;
        popup->nameTxt.push_back(name);
        Text* score = UiKit::Label(card, "Score", {Vector2(200, kRow), Vector2(480, y), UiBox::kTopLeft},
                                   kit.style.bodySize, kit.style.cardInk);
        score->alignment = TextAnchor::MiddleLeft;
        // Hung from the right edge with the same margin of 50 that the rank has on the left.
        Text* date = UiKit::Label(card, "Date", {Vector2(230, kRow), Vector2(-50, y), UiBox::kTopRight},
                                  kit.style.hintSize, kit.style.cardInk);
        date->alignment = TextAnchor::MiddleRight;
        // Show indexes all four lists by the length of scoreTxt, so every line must add one entry
        // to each.
        popup->rankTxt.push_back(rank);
        popup->scoreTxt.push_back(score);
        popup->dateTxt.push_back(date);
    }
    popup->emptyTxt =
        UiKit::Label(card, "Empty", {Vector2(800, 200), Vector2(0, -400), UiBox::kTop}, kit.style.bodySize,
                     kit.style.cardInk, "No score yet: clear blocks in endless mode");
    popup->statusTxt = UiKit::Label(card, "Status", {Vector2(860, 70), Vector2(0, 190), UiBox::kBottom},
                                    kit.style.hintSize, kit.style.cardInk, "");
    // Hidden until ShowView gives it something to say.
    popup->statusTxt->gameObject()->SetActive(false);
    kit.PillButton(card, "BtnClose", {Vector2(400, 130), Vector2(0, 50), UiBox::kBottom}, kit.style.go,
                   "Close", kit.style.smallButtonSize, [self] {
                       if (PopupLeaderboard* p = self.get()) p->Hide();
                   });
    root->SetActive(false);
    return popup;
}

}  // namespace quillow
