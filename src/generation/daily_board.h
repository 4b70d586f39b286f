// The daily puzzle's rule: a calendar date in, the one board every player gets that day out.
// Pure and deterministic (the seed is a fixed hash of the date text, the generator draws from
// its own stream), so two runs and two machines agree; used by the daily mode and its tests.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/board.h"

namespace quillow {

struct DailyDate {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;    // 1..DaysInMonth
    bool operator==(const DailyDate&) const = default;
    auto operator<=>(const DailyDate&) const = default;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12

// Reads "YYYY-MM-DD" (years 2000..9999, a real day of the calendar). On bad text: empty, and
// `error` names the text and what is wrong with it.
std::optional<DailyDate> ParseDailyDate(std::string_view text, std::string* error = nullptr);
std::string FormatDailyDate(const DailyDate& date);  // "YYYY-MM-DD"

// Days since 1970-01-01 and back, so streaks can step over month and year ends.
int64_t DayNumber(const DailyDate& date);
DailyDate DateFromDayNumber(int64_t dayNumber);
// Monday 0 .. Sunday 6, for the calendar's columns.
int WeekdayOf(const DailyDate& date);

// The stable seed of a date's text: FNV-1a over its bytes (never std::hash, which differs
// between builds).
uint32_t DailySeed(std::string_view dateText);

// Every daily board has this size, and its difficulty score (generation/level_difficulty.h)
// lies in [kDailyMinScore, kDailyMaxScore] unless no attempt lands there.
inline constexpr int kDailySide = 7;
inline constexpr double kDailyMinScore = 150.0;
inline constexpr double kDailyMaxScore = 220.0;
// Seeds tried (seed, seed+1, ...) before the first valid board outside the band is taken.
inline constexpr int kDailyAttempts = 32;

struct DailyBoard {
    std::string line;   // the plain level string
    Board board;        // the same board, read
    uint32_t seed = 0;  // the seed that made it
    int attempt = 0;    // seed - DailySeed(date)
    double score = 0.0;
};

// The board of `date`: grown from the date's seed by the escape-order generator on a
// kDailySide cube, checked by the validator, the seed stepped by one for as long as a board is
// refused or outside the band. Empty (with `error`) only when no attempt is valid at all.
std::optional<DailyBoard> BuildDailyBoard(const DailyDate& date, std::string* error = nullptr);

}  // namespace quillow
