// PackedIntArray: the stored form of an integer list, a text setting holding the Base64 of a
// type byte 1 and each element as a little-endian 32-bit int ({30} is "AR4AAAA=", {} "AQ==").
// Stateless; the progress store and the modes call it on the main loop whenever a list is
// read or written. The pure Encode/Decode serve tests and fuzzing.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillow {

class PackedIntArray {
public:
    static constexpr uint8_t kIntArrayTag = 1;

    enum class Status {
        Ok,
        NotBase64,    // the text is not standard padded Base64
        BadLength,    // (byte count - 1) is not a multiple of 4, or there are no bytes at all
        NotIntArray,  // byte 0 is not the integer-array tag
    };

    static std::string Encode(std::span<const int> values);
    // out is cleared, and filled only when the result is Ok.
    static Status Decode(std::string_view text, std::vector<int>& out);

    // Reads the list stored under key: empty when absent. A corrupt value is logged, naming
    // the key, and reads as empty.
    static std::vector<int> Get(std::string_view key);
    // As above, but an absent key reads as defaultSize copies of defaultValue.
    static std::vector<int> Get(std::string_view key, int defaultValue, int defaultSize);
    static void Set(std::string_view key, std::span<const int> values);

    // Standard Base64 (A-Z a-z 0-9 + /, "=" padding, no line breaks).
    static std::string Base64Encode(std::span<const uint8_t> bytes);
    // False for any character outside the alphabet, a length that is not a multiple of 4, or
    // padding anywhere but at the end.
    static bool Base64Decode(std::string_view text, std::vector<uint8_t>& out);
};

// The boolean form of the same family: stored as the integer 1 or 0, true only when exactly
// 1; an absent key reads as defaultValue.
bool GetStoredBool(std::string_view key, bool defaultValue = false);
void SetStoredBool(std::string_view key, bool value);

}  // namespace quillow
