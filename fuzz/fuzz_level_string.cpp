// Fuzz target: the plain and coloured level strings of the level files. Whatever the bytes, a
// reader answers without crashing, and a board it accepts writes back to a string that reads
// as the same board.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rules/level_string.h"

using namespace quillow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool checkCodes : {true, false}) {
        const LevelParseOptions options{checkCodes};
        const LevelParseResult plain = ParseLevelString(text, options);
        if (plain.ok) {
            if (int(plain.board.blocks.size()) != plain.board.CellCount()) std::abort();
            const LevelParseResult again = ParseLevelString(WriteLevelString(plain.board), options);
            if (!again.ok || !(again.board == plain.board)) std::abort();
        } else if (plain.error.empty()) {
            std::abort();  // every refusal says why
        }
        const LevelParseResult colored = ParseColoredLevelString(text, options);
        if (colored.ok) {
            const LevelParseResult again =
                ParseColoredLevelString(WriteColoredLevelString(colored.board), options);
            if (!again.ok || !(again.board == colored.board)) std::abort();
        }
    }
    for (std::string_view line : SplitResourceLines(text)) (void)ParseLevelString(line);
    return 0;
}
