// AdjustTracking: sends attribution events by token. So far it keeps every token in `events`
// (tests read them) and logs it; the attribution service backend is wired in later. One per
// scene, registered in AdjustTracking::Instance when it awakes; main loop only.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace quillow {

class AdjustTracking : public Component {
public:
    static inline AdjustTracking* Instance = nullptr;

    // Level indices with a milestone, and one token per index in the same order.
    static const std::vector<int>& LevelMilestoneIndices();
    std::vector<std::string> levelMilestoneTokens;
    // One token per play day 0 to 7.
    std::vector<std::string> dayPlayTokens;

    std::vector<std::string> events;  // tokens sent, in order

    AdjustTracking();
    void Awake() override;
    void OnDestroy() override;

    void LogEvent(const std::string& eventName);
    // The milestone token of a level index, or "" when that index has none.
    std::string LevelMilestoneToken(int levelIndex) const;
    // The token of a play day, or "" outside days 0 to 7.
    std::string DayPlayToken(int day) const;
};

}  // namespace quillow
