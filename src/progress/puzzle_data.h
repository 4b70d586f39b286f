// PuzzleData: the record of one picture puzzle's owned fragments (six pictures of nine
// positions each) and its stored text "0|3|52". Owned by Data, one per puzzle id; plain data,
// read at start-up and changed when a level end gains a fragment.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quillow {

class PuzzleData {
public:
    static constexpr int kPictureCount = 6;
    static constexpr int kFragmentsPerPicture = 9;

    // Owned fragment positions of pictures 0 to 5, in the order they were gained.
    std::vector<int> fragmentList1;
    std::vector<int> fragmentList2;
    std::vector<int> fragmentList3;
    std::vector<int> fragmentList4;
    std::vector<int> fragmentList5;
    std::vector<int> fragmentList6;

    // Adds the entries of a record text ("|"-separated picture*10 + position). Empty entries
    // are skipped. An entry that is not a non-negative decimal number, names no fragment
    // (picture outside 0..5, position 9) or is owned already is logged (naming `source`, e.g.
    // the stored key) and skipped.
    void SetData(std::string_view data, std::string_view source = {});
    // The record text: picture 0's entries in list order, then picture 1's, ... "|"-separated.
    std::string GetPuzzleData() const;
    // More than 53 entries in all: the puzzle is complete.
    bool IsFilled() const;
    // A random entry (picture*10 + position) not yet owned, drawn from the engine's random
    // source; -1 when every entry is owned (callers ask only records that are not filled).
    int GetFragment() const;
    bool HaveFragment(int picId, int fragId) const;
    // Appends without a duplicate check; a picture id outside 0..5 changes nothing.
    void AddFragment(int picId, int fragId);

    // The list of picture picId (0..5), or nullptr outside that range.
    std::vector<int>* FragmentList(int picId);
    const std::vector<int>* FragmentList(int picId) const;
};

}  // namespace quillow
