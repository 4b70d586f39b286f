/*
 * Turns integer lists into text settings and back. Set runs Encode, which lays out the tag and
 * element bytes and passes them to Base64Encode, then stores the text; Get looks at the kind of
 * the stored value first, then runs Decode, which undoes those steps and reports a status that Get
 * turns into a log line. Nothing is cached here, so each Get decodes the setting again. Two
 * functions at the end keep booleans as integers in the same store.
 */
#include "progress/packed_int_array.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/prefs/player_prefs.h"

namespace quillow {
namespace {

static_assert(sizeof(int) == 4, "the stored format holds 32-bit ints");

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The index of c in kAlphabet, or -1. '=' gives -1 too, so padding has to be dealt with before the
// call.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string PackedIntArray::Base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t n = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        // n holds 24 bits, so this shift leaves at most 63 and needs no mask.
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    // One byte left gives two characters and "==", two give three and "=". The lone byte 1 makes n
    // 0x010000, whose sextets 0 and 16 give "AQ==".
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t n = uint32_t(bytes[i]) << 16 | (rest == 2 ? uint32_t(bytes[i + 1]) << 8 : 0u);
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool PackedIntArray::Base64Decode(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    if (text.size() % 4 != 0) return false;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        // Padding is recognised only in the last group; any other '=' reaches Sextet and fails the
        // text.
        if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
        uint32_t n = 0;
        for (int k = 0; k < 4; ++k) {
            int v = k >= 4 - pad ? 0 : Sextet(text[i + k]);
            // Bytes of earlier groups stay in out, so a caller must go by the result.
            if (v < 0) return false;
            n = n << 6 | uint32_t(v);
        }
        out.push_back(uint8_t(n >> 16));
        if (pad < 2) out.push_back(uint8_t(n >> 8));
        if (pad < 1) out.push_back(uint8_t(n));
    }
    return true;
}

std::string PackedIntArray::Encode(std::span<const int> values) {
    std::vector<uint8_t> bytes;
    bytes.reserve(1 + 4 * values.size());
    bytes.push_back(kIntArrayTag);
    for (int v : values) {
        uint32_t u = uint32_t(v);
        for (int b = 0; b < 4; ++b) bytes.push_back(uint8_t(u >> (8 * b)));
    }
    return Base64Encode(bytes);
}

PackedIntArray::Status PackedIntArray::Decode(std::string_view text, std::vector<int>& out) {
    out.clear();
    std::vector<uint8_t> bytes;
    if (!Base64Decode(text, bytes)) return Status::NotBase64;
    // A lone tag byte passes and gives an empty list; 6 bytes leave 5 % 4 = 1 and fail. Testing
    // the length first also ensures that bytes[0] exists below.
    if (bytes.empty() || (bytes.size() - 1) % 4 != 0) return Status::BadLength;
    if (bytes[0] != kIntArrayTag) return Status::NotIntArray;
    out.reserve((bytes.size() - 1) / 4);
    for (size_t i = 1; i < bytes.size(); i += 4) {
        // Each byte is widened to unsigned before its shift; as a plain int, the top byte could be
        // shifted into the sign bit.
        uint32_t u = uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + 2]) << 16 |
                     uint32_t(bytes[i + 3]) << 24;
        out.push_back(int(int32_t(u)));
    }
    return Status::Ok;
}

std::vector<int> PackedIntArray::Get(std::string_view key) {
    std::vector<int> values;
    const std::string k(key);
    switch (PlayerPrefs::GetKind(key)) {
        case PlayerPrefs::Kind::None:
            return values;
        case PlayerPrefs::Kind::Int:
            LogError("Preference " + k + " holds an integer, not a packed int array; read as an empty list");
            return values;
        case PlayerPrefs::Kind::String:
            break;
    }
    switch (Decode(PlayerPrefs::GetString(key), values)) {
        case Status::Ok:
            break;
        case Status::NotBase64:
            LogError("Preference " + k + " is not valid Base64 text; read as an empty list");
            break;
        case Status::BadLength:
            LogError("Corrupt preference file for " + k);
            break;
        case Status::NotIntArray:
            LogError(k + " is not a " + "Int32" + " array");
            break;
    }
    return values;
}

std::vector<int> PackedIntArray::Get(std::string_view key, int defaultValue, int defaultSize) {
    // A negative size becomes 0, since the cast to size_t would otherwise ask for a huge vector. A
    // stored list keeps its own length, which may differ from defaultSize.
    if (!PlayerPrefs::HasKey(key)) return std::vector<int>(size_t(std::max(defaultSize, 0)), defaultValue);
    return Get(key);
}

void PackedIntArray::Set(std::string_view key, std::span<const int> values) {
    PlayerPrefs::SetString(key, Encode(values));
}

bool GetStoredBool(std::string_view key, bool defaultValue) {
    if (!PlayerPrefs::HasKey(key)) return defaultValue;
    return PlayerPrefs::GetInt(key) == 1;
}

void SetStoredBool(std::string_view key, bool value) {
    PlayerPrefs::SetInt(key, value ? 1 : 0);
}

}  // namespace quillow
