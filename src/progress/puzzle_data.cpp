/*
 * Keeps one puzzle's owned fragments as a position list per picture and converts them to and from
 * a single text. In the text and in GetFragment's result a fragment is one number, picture * 10 +
 * position, while the lists hold the position alone. The other methods reach the lists through
 * FragmentList, whose null result stands for an unknown picture. SetData appends to what the
 * record already holds and does not clear it first.
 */
#include "progress/puzzle_data.h"

#include <algorithm>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace quillow {

namespace {
constexpr size_t kMaxEntryDigits = 9;
}  // namespace

std::vector<int>* PuzzleData::FragmentList(int picId) {
    // as_const picks the const overload, without which this would call itself forever. Casting
    // const away is valid because this object is not const here.
    return const_cast<std::vector<int>*>(std::as_const(*this).FragmentList(picId));
}

const std::vector<int>* PuzzleData::FragmentList(int picId) const {
    switch (picId) {
        case 0:
            return &fragmentList1;
        case 1:
            return &fragmentList2;
        case 2:
            return &fragmentList3;
        case 3:
            return &fragmentList4;
        case 4:
            return &fragmentList5;
        case 5:
            return &fragmentList6;
        default:
            return nullptr;
    }
}

void PuzzleData::SetData(std::string_view data, std::string_view source) {
    size_t start = 0;
    // For "0|3" start goes 0, 2, 4 and the loop ends. Empty text or a trailing '|' costs one more
    // pass with an empty entry.
    while (start <= data.size()) {
        size_t end = data.find('|', start);
        if (end == std::string_view::npos) end = data.size();
        const std::string_view entry = data.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) continue;

        // Only the game writes these texts; anything else is a damaged value, skipped so that
        // the rest of the record still loads.
        // At most nine digits, so the number always fits an int.
        bool valid = entry.size() <= kMaxEntryDigits;
        int n = 0;
        for (size_t i = 0; valid && i < entry.size(); ++i) {
            const char c = entry[i];
            if (c < '0' || c > '9') {
                valid = false;
                break;
            }
            n = n * 10 + (c - '0');
        }
        if (!valid) {
            // A damaged text can be of any length: the log shows its start only.
            const std::string shown = entry.size() > kMaxEntryDigits * 2
                                          ? std::string(entry.substr(0, kMaxEntryDigits * 2)) + "..."
                                          : std::string(entry);
            LogError("Puzzle record " + std::string(source) + ": entry \"" + shown +
                     "\" is not a fragment number of at most " + std::to_string(kMaxEntryDigits) +
                     " digits; skipped");
            continue;
        }
        // Position 9 and pictures past 5 name no fragment, and an entry read twice is one
        // fragment: counting either would make a damaged record look complete.
        const int pic = n / 10, pos = n % 10;
        // 52 splits into picture 5, position 2; 60 gives picture 6 and a null list.
        std::vector<int>* list = FragmentList(pic);
        if (!list || pos >= kFragmentsPerPicture) {
            LogError("Puzzle record " + std::string(source) + ": entry " + std::to_string(n) +
                     " names no fragment; skipped");
            continue;
        }
        // Looks at the lists as filled so far, so it also catches fragments held before this call.
        if (HaveFragment(pic, pos)) {
            LogError("Puzzle record " + std::string(source) + ": entry " + std::to_string(n) +
                     " appears twice; read once");
            continue;
        }
        list->push_back(pos);
    }
}

std::string PuzzleData::GetPuzzleData() const {
    std::string text;
    for (int pic = 0; pic < kPictureCount; ++pic) {
        // The dereference relies on FragmentList having a case for every id below kPictureCount;
        // raising that constant needs a new list and case.
        for (int pos : *FragmentList(pic)) {
            if (!text.empty()) text += '|';
            text += std::to_string(pic * 10 + pos);
        }
    }
    return text;
}

// Adds up list sizes, not distinct fragments, so a position appended twice counts twice.
bool PuzzleData::IsFilled() const {
    size_t count = 0;
    for (int pic = 0; pic < kPictureCount; ++pic) count += FragmentList(pic)->size();
    return count > size_t(kPictureCount * kFragmentsPerPicture - 1);
}

int PuzzleData::GetFragment() const {
    std::vector<int> missing;
    // Positions are the outer loop, so a full list runs 0, 10, ... 50, 1, 11. The nesting decides
    // which fragment a given random number selects.
    for (int pos = 0; pos < kFragmentsPerPicture; ++pos)
        for (int pic = 0; pic < kPictureCount; ++pic)
            if (!HaveFragment(pic, pos)) missing.push_back(pic * 10 + pos);
    if (missing.empty()) return -1;
    // Drawing from the missing entries takes a single draw, even when one fragment is left.
    return missing[size_t(Random::Engine().Range(0, int(missing.size())))];
}

bool PuzzleData::HaveFragment(int picId, int fragId) const {
    const std::vector<int>* list = FragmentList(picId);
    return list && std::find(list->begin(), list->end(), fragId) != list->end();
}

// Ask HaveFragment first: a second copy raises IsFilled's count and is written twice by
// GetPuzzleData.
void PuzzleData::AddFragment(int picId, int fragId) {
    if (std::vector<int>* list = FragmentList(picId)) list->push_back(fragId);
}

}  // namespace quillow
