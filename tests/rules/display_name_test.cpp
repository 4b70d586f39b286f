/*
 * Checks which names WhyBadName refuses, then how Utf8Length and DropLastUtf8Char treat characters
 * of one to four bytes. Each test walks a table of cases, and a refusal is matched by one word of
 * its message, so the rest of the wording may change.
 */
#include "rules/display_name.h"

#include <gtest/gtest.h>

#include <string>

namespace quillow {
namespace {

TEST(DisplayName, ShownNames) {
    struct Case {
        std::string name;
        const char* reason;
    };
    // The length limit is pinned from both sides: 24 letters pass, 25 do not. Blanks alone count
    // as empty.
    const Case cases[] = {
        {"Ann", ""},
        {"Zoë 北京", ""},
        {std::string(24, 'a'), ""},
        {std::string(25, 'a'), "longer"},
        {"", "empty"},
        {"   ", "empty"},
        {"a\nb", "control"},
        {"a\x7f", "control"},
        {"\xc3", "UTF-8"},
        {"\xc0\xaf", "UTF-8"},      // an overlong slash
        {"\xed\xa0\x80", "UTF-8"},  // a lone surrogate
    };
    for (const Case& c : cases) {
        const std::string why = WhyBadName(c.name);
        // An empty reason marks a name that must be accepted.
        if (*c.reason == 0)
            EXPECT_EQ(why, "") << c.name;
        else
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

TEST(DisplayName, Utf8Editing) {
    struct Case {
        std::string text;
        size_t length;
        std::string withoutLast;
    };
    // Dropping from an empty text must leave it empty.
    const Case cases[] = {
        {"", 0, ""},
        {"ab", 2, "a"},
        {"Zo\xc3\xab", 3, "Zo"},        // a two-byte letter goes whole
        {"\xe5\x8c\x97", 1, ""},        // three bytes, one character
        {"a\xf0\x9f\x99\x82", 2, "a"},  // four bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8Length(c.text), c.length) << c.text;
        EXPECT_EQ(DropLastUtf8Char(c.text), c.withoutLast) << c.text;
    }
}

}  // namespace
}  // namespace quillow
