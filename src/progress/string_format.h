// StringFormat: the short coin text shown on popups and in the shop, and the fixed text form
// of stored dates ("MM/dd/yyyy HH:mm:ss", invariant). Pure functions; any code may call them.
// Dates are wall-clock times without a zone (what the player's calendar shows).
#pragma once
#include <string>
#include <string_view>

#include "platform/engine/local_time.h"

namespace quillow {

class StringFormat {
public:
    static constexpr const char* dateFormat = "MM/dd/yyyy HH:mm:ss";

    // 9999 -> "9999", 10000 -> "10K", 12345 -> "12.3K", 1500000 -> "1.5M", 2000000000 -> "2B".
    static std::string MoneyFormat(int money);

    // The date in dateFormat; the 7th of March 2024 at midnight is "03/07/2024 00:00:00".
    static std::string FormatDate(LocalDateTime value);
    // Reads text written in dateFormat (exact widths, real calendar dates only). Returns false
    // and leaves out untouched when the text does not match.
    static bool ParseDate(std::string_view text, LocalDateTime& out);

    // The device's current wall-clock time.
    static LocalDateTime LocalNow();
    // The calendar day of a time: the same date at midnight.
    static LocalDateTime DateOnly(LocalDateTime value);
};

}  // namespace quillow
