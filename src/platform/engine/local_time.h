// LocalDateTime: a wall-clock date and time in whole seconds, without a zone, as the player's
// device shows it. The stored date text and the day counting of progress are built on it.
#pragma once
#include <chrono>

namespace quillow {

using LocalDateTime = std::chrono::local_seconds;

}  // namespace quillow
