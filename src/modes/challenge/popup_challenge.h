// PopupChallenge: the challenge list, one ChallengeItem per challenge (locked, playable or won),
// sliding in from the side. Opened by GameController::OnButtonChallenge and the continue
// prompt's No; an entry's play button slides it out. A scene object under the canvas, inactive
// until shown; on the ScreenStack while shown (the back action slides it out).
#pragma once
#include <vector>

#include "modes/challenge/challenge_entry.h"
#include "platform/engine/object.h"
#include "screens/sliding_screen.h"

namespace quillow {

class ChallengeItem;
class GameObject;
class RectTransform;
class Transform;
class UiKit;

class PopupChallenge : public SlidingScreen {
public:
    ObjectRef<RectTransform> scrollView;  // the list's area on the card
    ObjectRef<Transform> Content;         // the container of the entries
    ObjectRef<RectTransform> canvas;
    ObjectRef<Transform> card;  // the card holding the title and the entries

    // Shrinks the card to the screen when a short (landscape) window cannot hold it.
    void LateUpdate() override;
};

// Builds the list under the screen canvas with one entry per challenge, inactive and off-screen
// to the right; the entries, in challenge id order, are appended to `items`.
PopupChallenge* BuildPopupChallenge(GameObject* canvas, const UiKit& kit,
                                    const std::vector<ChallengeEntry>& entries,
                                    std::vector<ObjectRef<ChallengeItem>>& items);

}  // namespace quillow
