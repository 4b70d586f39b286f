/*
 * Checks how a setting typed as text becomes the JSON value served to the game, or is refused with
 * a reason, and that unset keys fall back to defaults.
 */
#include "config_values.h"

#include <gtest/gtest.h>

namespace quillow::server {
namespace {

TEST(ConfigValues, SetValuesAreTheOnesTheGameAccepts) {
    struct Case {
        const char* key;
        const char* text;
        const char* served;  // JSON, or empty when refused
        const char* reason;
    };
    // The ranges are tested at or just past their upper ends: 19 is the last next_theme accepted
    // and 20 the first refused.
    const Case cases[] = {
        {"time_watchads", "45", "45", ""},
        {"time_watchads", "86401", "", "0 to 86400"},
        {"time_watchads", "4.5", "", "whole number"},
        {"time_watchads", "", "", "whole number"},
        {"rotate_version", "2", "2", ""},
        {"rotate_version", "3", "", "0 to 2"},
        {"default_music", "false", "false", ""},
        {"default_music", "yes", "", "true or false"},
        {"next_theme", "19", "19", ""},
        {"next_theme", "20", "", "0 to 19"},
        {"no_such_key", "1", "", "unknown key"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto v = ParseConfigValue(c.key, c.text, &error);
        // Comparing the dumped JSON also checks the type: 45 must be a number, since a string
        // would dump with quotes.
        if (*c.served) {
            ASSERT_TRUE(v) << c.key << " " << c.text << ": " << error;
            EXPECT_EQ(v->dump(), c.served);
        } else {
            EXPECT_FALSE(v) << c.key << " " << c.text;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

TEST(ConfigValues, EveryKeyIsServedWithTheGamesDefaultsUntilSet) {
    // Only one key is set, so the size check shows that the others are filled in and none is
    // added.
    const nlohmann::json served = ServedConfig(nlohmann::json{{"rotate_version", 0}});
    EXPECT_EQ(served.size(), ConfigKeys().size());
    EXPECT_EQ(served["rotate_version"], 0);
    EXPECT_EQ(served["time_watchads"], 60);
    EXPECT_EQ(served["next_theme"], 7);
    EXPECT_EQ(served["default_haptic"], true);
}

}  // namespace
}  // namespace quillow::server
