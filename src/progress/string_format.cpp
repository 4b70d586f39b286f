/*
 * Turns coin amounts into short text and local date-times into fixed-width text and back.
 * Formatting and parsing share one layout, month first and zero-padded, so a formatted time with a
 * four-digit year from 1 on parses back to the same second. Times are wall-clock values without a
 * time zone.
 */
#include "progress/string_format.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace quillow {

namespace chr = std::chrono;

std::string StringFormat::MoneyFormat(int money) {
    const char* suffix = "";
    float v = float(money);
    if (money >= 1000000000) {
        v /= 1000000000.f;
        suffix = "B";
    } else if (money >= 1000000) {
        v /= 1000000.f;
        suffix = "M";
    } else if (money >= 10000) {
        // Thousands are shortened only from 10000 up: 9999 stays "9999", 12345 becomes 12.345 and
        // prints as "12.3K", and 20000 has no fraction left and prints as "20K".
        v /= 1000.f;
        suffix = "K";
    } else {
        // Without a suffix the amount is already whole; printing the integer keeps every digit
        // even where a float could not hold it (large negative amounts).
        return std::to_string(money);
    }
    char buf[32];
    if (v != std::trunc(v))
        std::snprintf(buf, sizeof buf, "%.1f%s", double(v), suffix);
    else
        std::snprintf(buf, sizeof buf, "%.0f%s", double(v), suffix);
    return buf;
}

std::string StringFormat::FormatDate(LocalDateTime value) {
    // Floor rounds towards the past, so the time of day left over is not negative even for dates
    // before 1970.
    const auto day = chr::floor<chr::days>(value);
    const chr::year_month_day ymd{day};
    const chr::hh_mm_ss hms{value - day};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d:%02d", unsigned(ymd.month()),
                  unsigned(ymd.day()), int(ymd.year()), int(hms.hours().count()), int(hms.minutes().count()),
                  int(hms.seconds().count()));
    return buf;
}

bool StringFormat::ParseDate(std::string_view text, LocalDateTime& out) {
    // "MM/dd/yyyy HH:mm:ss": digits at fixed places, separators between them.
    static constexpr std::string_view pattern = "00/00/0000 00:00:00";
    if (text.size() != pattern.size()) return false;
    // A '0' in the pattern stands for any digit and other characters must match exactly, so the
    // number reading below meets nothing but digits.
    for (size_t i = 0; i < pattern.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == '0' ? !digit : text[i] != pattern[i]) return false;
    }
    auto num = [&](size_t pos, size_t len) {
        int v = 0;
        for (size_t i = pos; i < pos + len; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    const int month = num(0, 2), dayOfMonth = num(3, 2), year = num(6, 4);
    const int hour = num(11, 2), minute = num(14, 2), second = num(17, 2);
    const chr::year_month_day ymd{chr::year{year}, chr::month{unsigned(month)},
                                  chr::day{unsigned(dayOfMonth)}};
    // The calendar check refuses days such as 02/29/2023, but accepts year 0, hence the separate
    // test. `out` is written only after every check has passed.
    if (year < 1 || !ymd.ok() || hour > 23 || minute > 59 || second > 59) return false;
    out = chr::local_days{ymd} + chr::hours{hour} + chr::minutes{minute} + chr::seconds{second};
    return true;
}

LocalDateTime StringFormat::LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm counts years from 1900 and months from 0.
    const chr::year_month_day ymd{chr::year{tm.tm_year + 1900}, chr::month{unsigned(tm.tm_mon + 1)},
                                  chr::day{unsigned(tm.tm_mday)}};
    // A leap second (tm_sec 60) is folded into the minute's last second.
    const int sec = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    return chr::local_days{ymd} + chr::hours{tm.tm_hour} + chr::minutes{tm.tm_min} + chr::seconds{sec};
}

LocalDateTime StringFormat::DateOnly(LocalDateTime value) {
    return LocalDateTime{chr::floor<chr::days>(value)};
}

}  // namespace quillow
