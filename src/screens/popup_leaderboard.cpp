/*
 * Shows a ranked table of scores in a fixed set of text rows. The builder creates the rows once
 * and stores their texts in three parallel lists; each Show then rewrites every slot from the
 * entries it is given and activates the screen. The line for an empty table is switched by the
 * same call, so nothing from an earlier showing remains.
 */
#include "screens/popup_leaderboard.h"

#include <ctime>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "screens/ui_kit.h"

namespace quillow {

std::string PopupLeaderboard::DateText(int64_t time) {
    const std::time_t t = std::time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    // A four-digit year takes ten characters and the terminator, 11 bytes of the 32.
    char buf[32];
    std::strftime(buf, sizeof buf, "%m/%d/%Y", &local);
    return buf;
}

void PopupLeaderboard::Show(const std::vector<LeaderboardEntry>& rows) {
    // Walks the built slots, not the entries: entries beyond the last slot are ignored, and slots
    // without an entry are blanked. With 3 entries, slots 0 to 2 are filled and the rest emptied.
    for (size_t i = 0; i < scoreTxt.size(); ++i) {
        const bool used = i < rows.size();
        // Testing used first keeps rows[i] from being read past the end.
        const Color c = used && rows[i].latest ? highlight : ink;
        if (Text* t = rankTxt[i].get()) {
            // The rank is just the position plus one, so the caller must pass the entries best
            // first.
            t->text = used ? std::to_string(i + 1) + "." : "";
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
    // The card grows by 84 units for each row, so a change of kShownRows needs no other layout
    // change here.
    const float height = 420.f + kRow * LocalGamesService::kShownRows;
    Transform* card =
        kit.Card(root->transform(), "Card", {Vector2(920, height), Vector2(0)}, 56.f)->transform();
    // Shares the card's 56 radius so the top corners match. The square strip below it runs from
    // -110 to -170, the band's foot, and so covers its rounded lower corners.
    UiKit::Panel(card, "Band", {Vector2(920, 170), Vector2(0), UiBox::kTop}, kit.style.band, 56.f);
    // Square lower corners: the band meets the white of the card along a straight edge.
    UiKit::Panel(card, "BandEdge", {Vector2(920, 60), Vector2(0, -110), UiBox::kTop}, kit.style.band, 0.f);
    UiKit::Label(card, "Title", {Vector2(860, 150), Vector2(0, -10), UiBox::kTop}, kit.style.titleSize * 0.8f,
                 kit.style.buttonInk, "Leaderboard");
    UiKit::Label(card, "Subtitle", {Vector2(860, 80), Vector2(0, -185), UiBox::kTop}, kit.style.hintSize,
                 kit.style.cardInk, "Best endless scores");
    for (int i = 0; i < LocalGamesService::kShownRows; ++i) {
        // Row 0 starts at -280, just under the subtitle that ends at -265; row 2 starts at -280 -
        // 168 = -448.
        const float y = -280.f - kRow * float(i);
        Text* rank = UiKit::Label(card, "Rank", {Vector2(110, kRow), Vector2(60, y), UiBox::kTopLeft},
                                  kit.style.bodySize, kit.style.cardInk);
        rank->alignment = TextAnchor::MiddleLeft;
        Text* score = UiKit::Label(card, "Score", {Vector2(300, kRow), Vector2(180, y), UiBox::kTopLeft},
                                   kit.style.bodySize, kit.style.cardInk);
        score->alignment = TextAnchor::MiddleLeft;
        Text* date = UiKit::Label(card, "Date", {Vector2(340, kRow), Vector2(-60, y), UiBox::kTopRight},
                                  kit.style.hintSize, kit.style.cardInk);
        date->alignment = TextAnchor::MiddleRight;
        // The three lists must grow together, because Show indexes them all by the size of
        // scoreTxt.
        popup->rankTxt.push_back(rank);
        popup->scoreTxt.push_back(score);
        popup->dateTxt.push_back(date);
    }
    popup->emptyTxt =
        UiKit::Label(card, "Empty", {Vector2(800, 200), Vector2(0, -400), UiBox::kTop}, kit.style.bodySize,
                     kit.style.cardInk, "No score yet: clear blocks in endless mode");
    kit.PillButton(card, "BtnClose", {Vector2(400, 130), Vector2(0, 50), UiBox::kBottom}, kit.style.go,
                   "Close", kit.style.smallButtonSize, [self] {
                       if (PopupLeaderboard* p = self.get()) p->Hide();
                   });
    root->SetActive(false);
    return popup;
}

}  // namespace quillow
