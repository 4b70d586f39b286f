// The packed int array: its exact stored text, its decoding errors and their logged messages,
// and reading and writing it under a key.
#include "progress/packed_int_array.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "platform/engine/log.h"
#include "platform/prefs/player_prefs.h"
#include "progress/stored_keys.h"
#include "support/prefs_test.h"
#include "support/seed.h"

namespace quillow {
namespace {

using Status = PackedIntArray::Status;

// The texts are the format itself: one tag byte of 1, then four little-endian bytes per int, all
// in Base64. {30} becomes 01 1E 00 00 00, which is AR4AAAA=, and an empty list is the lone tag,
// AQ==. Changing an expected text here means that lists already stored would no longer be read the
// same way.
TEST(PackedIntArrayFormat, EncodesExactlyTheStoredText) {
    struct Case {
        std::vector<int> values;
        const char* text;
    };
    const Case cases[] = {
        {{}, "AQ=="},
        {{30}, "AR4AAAA="},
        {{-1}, "Af////8="},
        {{1, 2}, "AQEAAAACAAAA"},
        {{INT_MIN}, "AQAAAIA="},
        {{INT_MAX, 0, 70}, "Af///38AAAAARgAAAA=="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PackedIntArray::Encode(c.values), c.text);
        // The leftover 99 shows that Decode replaces what the vector held and does not append; for
        // the empty list it is the only sign that anything was written.
        std::vector<int> decoded{99};
        ASSERT_EQ(PackedIntArray::Decode(c.text, decoded), Status::Ok);
        EXPECT_EQ(decoded, c.values);
    }
}

TEST(PackedIntArrayFormat, Base64MatchesTheStandardVectors) {
    // The foo series leaves one, two or no bytes over in the last group of three, so both padding
    // lengths occur. The last pair covers the two alphabet characters that are neither letters nor
    // digits: FB FF splits into the six-bit values 62, 63 and 60, giving +, / and 8.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "+/8="},
    };
    for (const auto& [plain, encoded] : vectors) {
        // The conversion to uint8_t keeps bytes above 127 intact even where char is signed.
        std::vector<uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(PackedIntArray::Base64Encode(bytes), encoded);
        std::vector<uint8_t> back;
        ASSERT_TRUE(PackedIntArray::Base64Decode(encoded, back)) << encoded;
        EXPECT_EQ(back, bytes) << encoded;
    }
}

TEST(PackedIntArrayFormat, RejectsMalformedText) {
    // A valid array takes 1 + 4n bytes. The 6-byte text starts with the int tag and fails on
    // length alone, while the two foreign tags come with a valid 5 bytes and fail on the tag
    // alone.
    const std::pair<const char*, Status> cases[] = {
        {"", Status::BadLength},            // no bytes at all, not even the tag
        {"AQIDBAUG", Status::BadLength},    // 6 bytes
        {"AR4AAA==", Status::BadLength},    // 4 bytes
        {"AAAAgD8=", Status::NotIntArray},  // tag 0: a float array
        {"AgEAAAA=", Status::NotIntArray},  // tag 2: a bool array
        {"AR4AAAA", Status::NotBase64},     // padding missing
        {"AR4A AAA=", Status::NotBase64},   // a space
        {"AR4=AAAA", Status::NotBase64},    // padding in the middle
        {"A===", Status::NotBase64},       {"AR4AAAA=\n", Status::NotBase64},  // no line breaks
        {"AR-_AAA=", Status::NotBase64},  // the URL-safe alphabet is not ours
    };
    for (const auto& [text, expected] : cases) {
        // Starting from a filled vector proves that a failed decode clears its output, so a caller
        // never sees stale values.
        std::vector<int> out{5};
        EXPECT_EQ(PackedIntArray::Decode(text, out), expected) << '"' << text << '"';
        EXPECT_TRUE(out.empty()) << '"' << text << '"';
    }
}

// Random texts over the Base64 alphabet: whatever decodes must survive a re-encoding.
TEST(PackedIntArrayFormat, RandomTextsDecodeConsistently) {
    const unsigned seed = test::TestSeed();
    SCOPED_TRACE("QUILLOW_TEST_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    int decoded = 0;
    for (int i = 0; i < 20000; ++i) {
        // Lengths of 0 to 23 include the 4, 8, 12 and 20 characters that can hold zero to three
        // ints.
        std::string text(rng() % 24, 'A');
        for (char& c : text) c = rng() % 4 == 0 ? 'A' : alphabet[rng() % alphabet.size()];
        // Tag 1 needs six zero bits first, which is A, and then a second character from Q to f.
        if (rng() % 2 && !text.empty()) text[0] = 'A';  // often an int tag
        std::vector<int> values;
        if (PackedIntArray::Decode(text, values) != Status::Ok) continue;
        ++decoded;
        std::vector<int> again;
        ASSERT_EQ(PackedIntArray::Decode(PackedIntArray::Encode(values), again), Status::Ok) << text;
        // Values are compared, not texts, so a text need not be the exact one Encode would
        // produce.
        EXPECT_EQ(again, values) << text;
    }
    // Without this the test would pass even if Decode refused every text.
    EXPECT_GT(decoded, 0);
}

// The tests read some keys before writing them, so each must start with those keys absent.
class PackedIntArrayStoreTest : public test::InMemoryPrefsTest {};

TEST_F(PackedIntArrayStoreTest, WritesTheTextAndReadsItBack) {
    PackedIntArray::Set(keys::kUnlockedLevels, std::vector<int>{30});
    EXPECT_EQ(PlayerPrefs::GetString(keys::kUnlockedLevels), "AR4AAAA=");
    EXPECT_EQ(PackedIntArray::Get(keys::kUnlockedLevels), std::vector<int>{30});

    PackedIntArray::Set(keys::kCompleteLevel, std::vector<int>{});
    EXPECT_EQ(PlayerPrefs::GetString(keys::kCompleteLevel), "AQ==");
    EXPECT_TRUE(PackedIntArray::Get(keys::kCompleteLevel).empty());

    // Absent: empty, or the default list in the reading form with a default.
    EXPECT_TRUE(PackedIntArray::Get(keys::kChallengeClaimed).empty());
    // The second argument is the fill value and the third the count: 0 and 13 give thirteen zeros.
    EXPECT_EQ(PackedIntArray::Get(keys::kCustomColorIds, 0, 13), std::vector<int>(13, 0));
    EXPECT_EQ(PackedIntArray::Get(keys::kUnlockedSkins, 0, 1), std::vector<int>{0});
    // Present: the stored list, whatever the default.
    PackedIntArray::Set(keys::kUnlockedSkins, std::vector<int>{0, 7, 17});
    EXPECT_EQ(PackedIntArray::Get(keys::kUnlockedSkins, 0, 1), (std::vector<int>{0, 7, 17}));
}

TEST_F(PackedIntArrayStoreTest, CorruptValuesReadAsEmptyAndLogTheKey) {
    struct Case {
        const char* text;
        const char* logged;
    };
    const Case cases[] = {
        {"AQIDBAUG", "Corrupt preference file for UnlockedLevels"},
        {"", "Corrupt preference file for UnlockedLevels"},
        {"AAAAgD8=", "UnlockedLevels is not a Int32 array"},
        {"not base64!", "UnlockedLevels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PlayerPrefs::SetString(keys::kUnlockedLevels, c.text);
        LogCapture log;
        EXPECT_TRUE(PackedIntArray::Get(keys::kUnlockedLevels).empty());
        // A corrupt stored list is not replaced by the default list.
        EXPECT_TRUE(PackedIntArray::Get(keys::kUnlockedLevels, 4, 3).empty());
        // One error for each of the two reads, so neither form may stay silent or log twice.
        ASSERT_EQ(log.Count(LogLevel::Error), 2);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
    }
    // Compares the whole message where the table above only looks for a part of it; at(0) throws
    // if nothing was logged.
    const auto exact = [](const char* text) {
        PlayerPrefs::SetString("CompleteLevel", text);
        LogCapture log;
        PackedIntArray::Get("CompleteLevel");
        return log.lines().at(0).message;
    };
    EXPECT_EQ(exact("AQIDBAUG"), "Corrupt preference file for CompleteLevel");
    EXPECT_EQ(exact("AgEAAAA="), "CompleteLevel is not a Int32 array");

    // An int stored under a list's key must also read as empty and name the key.
    PlayerPrefs::SetInt(keys::kLevelHavePuzzle, 4);
    LogCapture log;
    EXPECT_TRUE(PackedIntArray::Get(keys::kLevelHavePuzzle).empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LevelHavePuzzle"));
}

TEST_F(PackedIntArrayStoreTest, BooleanFormIsTrueOnlyForOne) {
    EXPECT_FALSE(GetStoredBool(keys::kLoginGG));
    EXPECT_TRUE(GetStoredBool(keys::kLoginGG, true));
    SetStoredBool(keys::kLoginGG, true);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kLoginGG), 1);
    EXPECT_TRUE(GetStoredBool(keys::kLoginGG));
    PlayerPrefs::SetInt(keys::kLoginGG, 2);
    // The default stands in only for an absent key: a stored 2 is false even with a default of
    // true.
    EXPECT_FALSE(GetStoredBool(keys::kLoginGG, true));
    SetStoredBool(keys::kLoginGG, false);
    // Reading with a default of 9 tells a stored 0 from a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kLoginGG, 9), 0);
}

// The number is appended without padding and keeps its minus sign. These texts locate saved
// values, so a changed one would leave the old value unread.
TEST(StoredKeys, NumberedKeysAppendTheDecimalNumber) {
    EXPECT_EQ(keys::LogDayPlayKey(0), "LogDayPlay0");
    EXPECT_EQ(keys::LogDayPlayKey(-8), "LogDayPlay-8");
    EXPECT_EQ(keys::EndlessKey(12), "Endless12");
    EXPECT_EQ(keys::PuzzleDataKey(3), "PuzzleData3");
    EXPECT_EQ(keys::AdjustLogLevelKey(29), "AdjustLogLevel29");
    EXPECT_EQ(keys::TutKey(2), "Tut2");
    EXPECT_EQ(keys::FeatureBtnKey(3), "FeatureBtn3");
}

}  // namespace
}  // namespace quillow
