// Fuzz target: the texts the game keeps in its save besides lists: a puzzle record
// ("0|3|52") and the first-play date ("MM/dd/yyyy HH:mm:ss"). Damaged text is skipped or
// refused; what is read writes back to a text that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "progress/puzzle_data.h"
#include "progress/string_format.h"

using namespace quillow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    PuzzleData record;
    record.SetData(text, "PuzzleData0");
    const std::string written = record.GetPuzzleData();
    PuzzleData again;
    again.SetData(written);
    if (again.GetPuzzleData() != written) std::abort();
    for (int pic = 0; pic < PuzzleData::kPictureCount; ++pic)
        for (int pos : *record.FragmentList(pic))
            if (pos < 0 || pos > 9) std::abort();
    (void)record.IsFilled();

    LocalDateTime date{};
    if (StringFormat::ParseDate(text, date)) {
        LocalDateTime back{};
        if (!StringFormat::ParseDate(StringFormat::FormatDate(date), back) ||
            StringFormat::FormatDate(back) != StringFormat::FormatDate(date))
            std::abort();
    }
    return 0;
}
