/*
 * Rebuilds the list in one pass, collecting kept and dropped ids side by side, and writes back and
 * logs only when something was dropped or skin 0 was absent.
 */
#include "skins/owned_skins.h"

#include <algorithm>
#include <string>

#include "platform/engine/log.h"
#include "progress/stored_keys.h"

namespace quillow {

bool RepairOwnedSkins(std::vector<int>& skins) {
    std::vector<int> kept;
    std::string dropped;
    for (int s : skins) {
        // For example 3, 3, 25, 5 keeps 3 and 5, drops the second 3 and 25, and ends as 0, 3, 5.
        if (s >= 0 && s < kSkinIdCount && std::find(kept.begin(), kept.end(), s) == kept.end()) {
            kept.push_back(s);
        } else {
            dropped += (dropped.empty() ? "" : ", ") + std::to_string(s);
        }
    }
    const bool missingZero = std::find(kept.begin(), kept.end(), 0) == kept.end();
    if (missingZero) kept.insert(kept.begin(), 0);
    if (dropped.empty() && !missingZero) return false;
    LogError("Stored \"" + std::string(keys::kUnlockedSkins) + "\" is damaged (" +
             (dropped.empty() ? std::string("no skin 0") : "dropped " + dropped) + "); owned skins are " +
             [&] {
                 std::string list;
                 for (int s : kept) list += (list.empty() ? "" : " ") + std::to_string(s);
                 return list;
             }());
    skins = std::move(kept);
    return true;
}

}  // namespace quillow
