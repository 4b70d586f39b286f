/*
 * Turns a parsed start request into the matching call on the game's controllers, or into a
 * sentence saying why it cannot be done. The level, challenge and endless branches test existence
 * and locks first, and only then log and launch. The daily branch instead checks the date's form
 * and leaves the outcome to the mode's own answer.
 */
#include "app/start_request.h"

#include <algorithm>

#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "modes/challenge/challenge_item.h"
#include "modes/daily/daily_mode.h"
#include "platform/engine/log.h"
#include "progress/data.h"
#include "screens/feature_buttons.h"

namespace quillow {

namespace {
constexpr int kEndlessFeature = 3;  // the endless button's feature, as the home screen counts them
bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

std::string ApplyStartRequest(const StartRequest& request) {
    GameController* gc = GameController::Instance;
    LevelController* lc = LevelController::instance;
    Data* data = Data::Instance;
    // Tested ahead of the null checks, so a run without a request succeeds even when no controller
    // exists.
    if (request.mode == StartRequest::Mode::None) return {};
    if (!gc || !lc || !data) return "the game has not started";
    if (request.mode == StartRequest::Mode::Endless) {
        // The home screen keeps endless mode shut until its level is unlocked; so does --start.
        const FeatureButtons* features = gc->featureButtons.get();
        if (features && !features->FeatureUnlocked(kEndlessFeature)) {
            const std::vector<int>& levels = features->featureUnlockLevels;
            // Unlock levels count from zero: a stored 49 is shown as level 50.
            return "endless mode is locked (it opens with level " +
                   std::to_string(kEndlessFeature < int(levels.size()) ? levels[kEndlessFeature] + 1 : 0) +
                   ")";
        }
        Log("Starting endless mode (--start)");
        gc->LoadEndless();
        return {};
    }
    if (request.mode == StartRequest::Mode::Daily) {
        DailyMode* mode = DailyMode::Instance;
        if (!mode) return "the game has no daily puzzle";
        DailyDate date = DailyMode::Today();
        if (!request.date.empty()) {
            std::string error;
            const std::optional<DailyDate> asked = ParseDailyDate(request.date, &error);
            // A malformed date ends here with the parser's reason; today is used only when no date
            // was given.
            if (!asked) return "daily: " + error;
            date = *asked;
        }
        Log("Starting the daily puzzle of " + FormatDailyDate(date) + " (--start)");
        return mode->Play(date);
    }
    const std::string n = std::to_string(request.number);
    // Requests count from one, the lists from zero: level 12 is index 11.
    const int index = request.number - 1;
    if (request.mode == StartRequest::Mode::Level) {
        // With maxLevel 100, number 100 gives index 99 and passes, while 101 is refused. Testing
        // this before the lock keeps a missing level from being reported as locked.
        if (index >= lc->maxLevel)
            return "there is no level " + n + " (the last is " + std::to_string(lc->maxLevel) + ")";
        if (!Contains(data->unlockedLevels, index)) return "level " + n + " is locked";
        Log("Starting level " + n + " (--start)");
        gc->LoadLevel(index);
        return {};
    }
    const int count = int(gc->challengeReward.size());
    // An empty slot is reported like a number past the end.
    ChallengeItem* item = index < count ? gc->challengeReward[size_t(index)].get() : nullptr;
    if (!item) return "there is no challenge " + n + " (the last is " + std::to_string(count) + ")";
    // Must come before the unlocked test, which reads the item's state as Refresh leaves it.
    item->Refresh();
    if (!item->unlocked)
        return "challenge " + n + " is locked (it opens with level " + std::to_string(item->levelUnlock + 1) +
               ")";
    Log("Starting challenge " + n + " (--start)");
    item->OnButtonPlay();
    // OnButtonPlay's outcome is read back from the level controller.
    if (!lc->challenge) return "challenge " + n + " cannot be played (see the log)";
    return {};
}

}  // namespace quillow
