/*
 * Decodes a name one UTF-8 character at a time and gives the first reason to refuse it, or an
 * empty string. Length and emptiness are judged only after the whole name has decoded. The two
 * helpers trust the byte pattern alone and do not validate.
 */
#include "rules/display_name.h"

#include <cstdint>

namespace quillow {

std::string WhyBadName(std::string_view name) {
    size_t chars = 0;
    bool visible = false;
    for (size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The lead byte's high bits give the length; 0 marks a stray continuation byte or an
        // impossible lead.
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        if (len == 0 || i + len > name.size()) return "the name is not valid UTF-8";
        uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1f : len == 3 ? c & 0x0f : c & 0x07;
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(name[i + k]);
            if ((cc >> 6) != 0x2) return "the name is not valid UTF-8";
            // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 41 = 233.
            cp = (cp << 6) | (cc & 0x3f);
        }
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms: C0 80 decodes to 0, below the two-byte least of 0x80.
        if (cp < least[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            return "the name is not valid UTF-8";
        if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0) || cp == 0x2028 || cp == 0x2029)
            return "the name holds a control character";
        if (cp != ' ') visible = true;
        ++chars;
        i += size_t(len);
    }
    if (chars == 0 || !visible) return "the name is empty";
    if (chars > kMaxNameChars)
        return "the name is longer than " + std::to_string(kMaxNameChars) + " characters";
    return {};
}

size_t Utf8Length(std::string_view text) {
    size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++n;
    return n;
}

std::string DropLastUtf8Char(std::string_view text) {
    // Steps back over continuation bytes to the lead byte, which the next step drops too.
    size_t end = text.size();
    while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xc0) == 0x80) --end;
    if (end > 0) --end;
    return std::string(text.substr(0, end));
}

}  // namespace quillow
