/*
 * Guards stored ints on their way into the game: a value inside its range passes through
 * unchanged, and one outside is logged and replaced for this read only, as nothing is written
 * back.
 */
#include "progress/stored_range.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/prefs/player_prefs.h"

namespace quillow {

namespace {

std::string RangeText(keys::IntRange range) {
    return "outside " + std::to_string(range.lo) + ".." + std::to_string(range.hi);
}

}  // namespace

void LogStoredRefused(std::string_view key, long long value, std::string_view why, std::string_view used) {
    LogError("Stored \"" + std::string(key) + "\" = " + std::to_string(value) + " is " + std::string(why) +
             "; using " + std::string(used) + " instead");
}

int ReadInRange(std::string_view key, int defaultValue, keys::IntRange range, int instead) {
    const int v = PlayerPrefs::GetInt(key, defaultValue);
    if (range.Contains(v)) return v;
    LogStoredRefused(key, v, RangeText(range), std::to_string(instead));
    return instead;
}

int ReadClamped(std::string_view key, int defaultValue, keys::IntRange range) {
    const int v = PlayerPrefs::GetInt(key, defaultValue);
    // The clamped value is used only when the range check fails: under 0..100, a stored 130 is
    // logged and becomes 100, while 70 comes back as it is.
    return ReadInRange(key, defaultValue, range, std::clamp(v, range.lo, range.hi));
}

}  // namespace quillow
