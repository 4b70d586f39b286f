// StoredRange: reads a stored int and holds it to its range (stored_keys.h), so that no damaged
// or hand-edited value reaches the game's arithmetic. Used by the save's owners in src/progress/
// whenever they read a number; a value outside its range is logged with what is used instead.
#pragma once
#include <string>
#include <string_view>

#include "progress/stored_keys.h"

namespace quillow {

// The stored int under `key` (`defaultValue` when absent). A value outside `range` is logged and
// replaced by `instead`.
int ReadInRange(std::string_view key, int defaultValue, keys::IntRange range, int instead);
// The same, with the nearest end of the range used instead.
int ReadClamped(std::string_view key, int defaultValue, keys::IntRange range);
// The log line of a refused stored value: the key, the value, why, and what is used instead.
void LogStoredRefused(std::string_view key, long long value, std::string_view why, std::string_view used);

}  // namespace quillow
