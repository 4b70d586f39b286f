// The rule for a player's display name on the leaderboards, shared by the game (the settings'
// name entry refuses a bad name with its reason) and the studio's server (which refuses it on
// registering and on a profile change). Pure: no engine, no storage.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace quillow {

inline constexpr size_t kMaxNameChars = 24;

// Empty when `name` may be shown on a board: 1 to 24 characters of valid UTF-8, no control
// characters, not only spaces. Otherwise why not, as a sentence part ("the name is empty").
std::string WhyBadName(std::string_view name);

// The number of UTF-8 characters in `text` (bytes that do not start one are not counted).
size_t Utf8Length(std::string_view text);
// `text` without its last UTF-8 character (empty stays empty).
std::string DropLastUtf8Char(std::string_view text);

}  // namespace quillow
