/*
 * Turns a calendar date into a seed and the seed into a checked board, and holds the date
 * arithmetic around it. BuildDailyBoard formats the date, hashes that text, lets the generator
 * grow a level line, then has it parsed, validated and scored before accepting it. Since the seed
 * comes from the text, a change to FormatDailyDate would change the boards. The date functions
 * keep no state and can be called in any order.
 */
#include "generation/daily_board.h"

#include <cstdio>

#include "generation/level_difficulty.h"
#include "generation/level_file_generators.h"
#include "generation/level_generator.h"
#include "generation/level_validator.h"
#include "platform/engine/random.h"
#include "rules/level_string.h"

namespace quillow {

namespace {

// Accepts plain digits only, so a sign, a blank or empty text fails. There is no overflow check;
// the callers here pass at most four characters.
bool Digits(std::string_view s, int& out) {
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return !s.empty();
}

}  // namespace

bool IsLeapYear(int year) {
    // Century years need the 400 rule: 2000 is a leap year, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<DailyDate> ParseDailyDate(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<DailyDate> {
        if (error) *error = "\"" + std::string(text) + "\" is not a date: " + why;
        return std::nullopt;
    };
    DailyDate d;
    // The length is tested first, which makes the fixed positions and substrings after it valid.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !Digits(text.substr(0, 4), d.year) ||
        !Digits(text.substr(5, 2), d.month) || !Digits(text.substr(8, 2), d.day))
        return fail("write it as YYYY-MM-DD");
    if (d.year < 2000) return fail("the year must be from 2000");
    if (d.month < 1 || d.month > 12) return fail("month " + std::to_string(d.month) + " does not exist");
    // Relies on the month check above, as DaysInMonth gives 0 for a month that does not exist.
    // 2023-02-29 fails here with 28 days.
    if (d.day < 1 || d.day > DaysInMonth(d.year, d.month))
        return fail(std::to_string(d.year) + "-" + std::string(text.substr(5, 2)) + " has " +
                    std::to_string(DaysInMonth(d.year, d.month)) + " days");
    return d;
}

std::string FormatDailyDate(const DailyDate& date) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buf;
}

// Howard Hinnant's civil-day conversions: exact for the proleptic Gregorian calendar.
int64_t DayNumber(const DailyDate& date) {
    // Years are counted from March, so a leap day comes last and shifts no other month. 1970-01-01
    // gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 is 0.
    const int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    // Integer division truncates toward zero; taking off 399 first makes negative years round
    // down, so -1 lands in era -1.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (date.month + 9) % 12;
    // The fraction yields the days before each month counted from March: 0 for March, 31 for
    // April, 61 for May.
    const int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

DailyDate DateFromDayNumber(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing. For doe 135080 that is (135080 - 92 + 3 - 0) / 365
    // = 369, the year DayNumber started from.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    DailyDate d;
    d.day = int(doy - (153 * mp + 2) / 5 + 1);
    d.month = int(mp < 10 ? mp + 3 : mp - 9);
    d.year = int(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

int WeekdayOf(const DailyDate& date) {
    // 1970-01-01 was a Thursday (3 counting from Monday).
    const int64_t w = (DayNumber(date) + 3) % 7;
    // The remainder of a negative number is negative: 1969-12-28 is day -4, gives -1 and becomes
    // 6, a Sunday.
    return int(w < 0 ? w + 7 : w);
}

uint32_t DailySeed(std::string_view dateText) {
    uint32_t h = 2166136261u;
    // Read as unsigned, so bytes above 127 hash alike whether or not plain char is signed.
    for (unsigned char c : dateText) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::optional<DailyBoard> BuildDailyBoard(const DailyDate& date, std::string* error) {
    const std::string text = FormatDailyDate(date);
    const uint32_t first = DailySeed(text);
    Random random(first);
    LevelGenerator generator(random);
    LevelFileGenerators files(generator, "");
    std::optional<DailyBoard> fallback;
    for (int attempt = 0; attempt < kDailyAttempts; ++attempt) {
        const uint32_t seed = first + uint32_t(attempt);
        // Restarting the stream makes each board depend on its own seed alone, not on how many
        // draws earlier attempts used.
        random.InitState(seed);
        // The growth pass writes into the generator's cells, so sizes and empty cells are set
        // again for each attempt.
        generator.xSize = generator.ySize = generator.height = kDailySide;
        generator.blocks.assign(size_t(kDailySide * kDailySide * kDailySide), Code(BlockType::NONE));
        DailyBoard made;
        made.line = files.GetLevelData();
        made.seed = seed;
        made.attempt = attempt;
        LevelParseResult parsed = ParseLevelString(made.line, kPlayableBoard);
        // A board that can't be read or fails validation is not kept as a fallback either.
        if (!parsed.ok || !CheckValidLevel(parsed.board)) continue;
        made.board = std::move(parsed.board);
        made.score = MeasureDifficulty(made.board).score;
        if (made.score >= kDailyMinScore && made.score <= kDailyMaxScore) return made;
        // Keeps the first valid board outside the band, not the nearest. Scores 240, 230, 180
        // return the third; 240, 230 and nothing better return the first.
        if (!fallback) fallback = std::move(made);
    }
    if (!fallback && error) *error = "no valid daily board for " + text;
    return fallback;
}

}  // namespace quillow
