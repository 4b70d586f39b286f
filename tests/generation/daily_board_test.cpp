/*
 * Checks the path from a calendar date to its daily puzzle. Text is parsed into a date and
 * formatted back, day numbers and weekdays are checked against known days, and the formatted date
 * is hashed into a seed. The last test builds boards for five dates and parses each line again to
 * check its size, validity and score. The tests share no state.
 */
#include "generation/daily_board.h"

#include <gtest/gtest.h>

#include "generation/level_validator.h"
#include "rules/level_string.h"

namespace quillow {
namespace {

TEST(DailyDate, ReadsRealDaysAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        const char* errorPart;  // a piece of the refusal
    };
    // 2100 is divisible by 100 but not by 400, so its February has 28 days. "+027-01-02" has the
    // right length and dashes, so only a check for digits refuses it.
    const Case cases[] = {
        {"2027-01-02", true, ""},
        {"2028-02-29", true, ""},  // a leap day
        {"2000-02-29", true, ""},  // divisible by 400
        {"2027-12-31", true, ""},
        {"2027-02-29", false, "2027-02 has 28 days"},
        {"2100-02-29", false, "2100-02 has 28 days"},
        {"2027-04-31", false, "2027-04 has 30 days"},
        {"2027-13-01", false, "month 13"},
        {"2027-00-10", false, "month 0"},
        {"2027-01-00", false, "has 31 days"},
        {"1999-12-31", false, "from 2000"},
        {"2027-1-2", false, "YYYY-MM-DD"},
        {"2027/01/02", false, "YYYY-MM-DD"},
        {"", false, "YYYY-MM-DD"},
        {"2027-01-02x", false, "YYYY-MM-DD"},
        {"+027-01-02", false, "YYYY-MM-DD"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<DailyDate> d = ParseDailyDate(c.text, &error);
        EXPECT_EQ(d.has_value(), c.ok) << c.text;
        if (d) {
            // Formatting must give back the exact text, zero padding included.
            EXPECT_EQ(FormatDailyDate(*d), c.text);
        } else {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << ": " << error;
            // The refusal also has to quote the input; for the empty text that is a bare pair of
            // quotes.
            EXPECT_NE(error.find(std::string("\"") + c.text + "\""), std::string::npos) << error;
        }
    }
}

TEST(DailyDate, DayNumbersStepOverMonthAndYearEnds) {
    EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
    // Two days, because 29 February lies between them in 2028.
    EXPECT_EQ(DayNumber({2028, 3, 1}) - DayNumber({2028, 2, 28}), 2);
    EXPECT_EQ(DayNumber({2027, 3, 1}) - DayNumber({2027, 2, 28}), 1);
    EXPECT_EQ(DayNumber({2028, 1, 1}) - DayNumber({2027, 12, 31}), 1);
    // The round trip covers every day across three year ends and the leap day of 2028.
    for (int64_t n = DayNumber({2026, 12, 25}); n < DayNumber({2029, 1, 10}); ++n)
        ASSERT_EQ(DayNumber(DateFromDayNumber(n)), n);
    // Weekdays count from Monday as 0, so Friday is 4.
    EXPECT_EQ(WeekdayOf({2027, 1, 1}), 4);   // a Friday
    EXPECT_EQ(WeekdayOf({2028, 2, 29}), 1);  // a Tuesday
}

TEST(DailySeed, IsAFixedHashOfTheText) {
    // FNV-1a: the same on every build and machine, unlike std::hash.
    EXPECT_EQ(DailySeed(""), 2166136261u);
    EXPECT_EQ(DailySeed("a"), 0xe40c292cu);
    EXPECT_NE(DailySeed("2027-01-02"), DailySeed("2027-01-03"));
}

TEST(DailyBoard, SameDateSameBoardOtherDateOtherBoardAlwaysValid) {
    const DailyDate dates[] = {{2027, 1, 1}, {2027, 1, 2}, {2027, 2, 28}, {2028, 2, 29}, {2030, 12, 31}};
    std::vector<std::string> lines;
    for (const DailyDate& date : dates) {
        const std::string text = FormatDailyDate(date);
        std::string error;
        const std::optional<DailyBoard> first = BuildDailyBoard(date, &error);
        const std::optional<DailyBoard> again = BuildDailyBoard(date);
        ASSERT_TRUE(first && again) << text << ": " << error;
        EXPECT_EQ(first->line, again->line) << text;
        // The seed is the date's hash plus the attempt number in 32-bit unsigned arithmetic, so a
        // sum past the top wraps round.
        EXPECT_EQ(first->seed, DailySeed(text) + uint32_t(first->attempt)) << text;
        const LevelParseResult parsed = ParseLevelString(first->line, kPlayableBoard);
        ASSERT_TRUE(parsed.ok) << text << ": " << parsed.error;
        EXPECT_EQ(parsed.board.xSize, kDailySide);
        EXPECT_EQ(parsed.board.ySize, kDailySide);
        EXPECT_EQ(parsed.board.height, kDailySide);
        EXPECT_TRUE(CheckValidLevel(parsed.board)) << text;
        EXPECT_GE(first->score, kDailyMinScore) << text;
        EXPECT_LE(first->score, kDailyMaxScore) << text;
        // Each line is compared with those of the earlier dates, ten pairs for five dates.
        for (const std::string& other : lines) EXPECT_NE(first->line, other) << text;
        lines.push_back(first->line);
    }
}

}  // namespace
}  // namespace quillow
