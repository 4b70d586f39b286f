/*
 * Judges whether a board can be cleared by playing it out greedily. Level text is cut at each '|'
 * into three sizes and the cell codes, and the cells then go to the board check, which works on
 * its own copy. Each pass there asks for the lowest-numbered block whose line to the edge is empty
 * and clears that cell. Later passes see the opened lines, and the board is valid if no block
 * remains.
 */
#include "generation/reference/literal_level_validator.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace quillow::reference {
namespace {

// Codes 0 and -1 both mean an empty cell. An index outside the vector also reads as empty, so a
// vector shorter than the sizes promise is never overrun.
bool Occupied(const std::vector<int>& blocks, int k) {
    return k >= 0 && k < int(blocks.size()) && blocks[k] != 0 && blocks[k] != -1;
}

// CheckFreeToMove(id, type) of the move rule, walked by grid coordinate.
bool CheckFreeToMove(int xSize, int ySize, int height, const std::vector<int>& blocks, int id, int type) {
    // An occupied cell with a code outside 1 to 6 has no line to check, so it may leave at once.
    if (type < 1 || type > 6) return true;
    // Undoes id = x + xSize * y + xSize * ySize * h. On a 5x5x5 board id 38 gives h = 1, remainder
    // 13, y = 2 and x = 3.
    int h = id / (xSize * ySize);
    int y = (id % (xSize * ySize)) / xSize;
    int x = (id % (xSize * ySize)) % xSize;
    switch (type) {
        case 1:
            for (int i = h - 1; i >= 0; --i)
                if (Occupied(blocks, x + xSize * y + xSize * ySize * i)) return false;
            break;
        case 2:
            for (int i = h + 1; i <= height - 1; ++i)
                if (Occupied(blocks, x + xSize * y + xSize * ySize * i)) return false;
            break;
        case 3:
            for (int i = x - 1; i >= 0; --i)
                if (Occupied(blocks, i + xSize * y + xSize * ySize * h)) return false;
            break;
        case 4:
            for (int i = x + 1; i <= xSize - 1; ++i)
                if (Occupied(blocks, i + xSize * y + xSize * ySize * h)) return false;
            break;
        case 5:
            for (int i = y - 1; i >= 0; --i)
                if (Occupied(blocks, x + xSize * i + xSize * ySize * h)) return false;
            break;
        case 6:
            for (int i = y + 1; i <= ySize - 1; ++i)
                if (Occupied(blocks, x + xSize * i + xSize * ySize * h)) return false;
            break;
    }
    return true;
}

// Accepts one whole decimal integer with optional spaces around it. Blank text or trailing
// characters such as "3x" fail, and value is then left as it was.
bool ParseInt(const std::string& text, int& value) {
    size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
    if (a == b) return false;
    const std::string trimmed = text.substr(a, b - a);
    char* end = nullptr;
    const long v = std::strtol(trimmed.c_str(), &end, 10);
    if (*end != '\0' || v < -2147483647L || v > 2147483647L) return false;
    value = int(v);
    return true;
}

}  // namespace

int LiteralNextMove(int xSize, int ySize, int height, const std::vector<int>& blocks) {
    for (int i = 0; i < int(blocks.size()); ++i)
        if (blocks[i] != 0 && blocks[i] != -1 && CheckFreeToMove(xSize, ySize, height, blocks, i, blocks[i]))
            return i;
    return -1;
}

LiteralValidation LiteralCheckValidBoard(int xSize, int ySize, int height, std::vector<int> blocks) {
    LiteralValidation result;
    result.parsed = true;
    const int n = int(blocks.size());
    // A pass removes at most one block, so n passes are enough for n cells. Removing a block only
    // opens lines and never closes one, so the greedy order cannot turn a clearable board into a
    // stuck one.
    for (int pass = 0; pass < n; ++pass) {
        const int id = LiteralNextMove(xSize, ySize, height, blocks);
        if (id < 0) continue;  // a pass that finds nothing changes nothing
        blocks[id] = 0;
        result.removed.push_back(id);
    }
    // CheckEndGame: no cell occupied any more.
    result.valid = true;
    for (int v : blocks)
        if (v != 0 && v != -1) result.valid = false;
    return result;
}

LiteralValidation LiteralCheckValidLevel(std::string_view levelTxt) {
    std::vector<std::string> fields;
    std::string current;
    for (char c : levelTxt) {
        if (c == '|') {
            fields.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The last field has no '|' after it, so it is added here; "1|1|" therefore gives three
    // fields, the last one blank.
    fields.push_back(current);
    int xSize = 0, ySize = 0, height = 0;
    if (fields.size() < 3 || !ParseInt(fields[0], xSize) || !ParseInt(fields[1], ySize) ||
        !ParseInt(fields[2], height))
        return {};
    const long long n = (long long)xSize * ySize * height;
    // A 5x5x5 level needs 3 + 125 = 128 fields; extra ones are ignored. The default result
    // returned on failure has parsed false, which tells unreadable text from a readable board that
    // cannot be cleared.
    if (xSize <= 0 || ySize <= 0 || height <= 0 || (long long)fields.size() < 3 + n) return {};
    std::vector<int> blocks;
    for (long long i = 0; i < n; ++i) {
        int v = 0;
        if (!ParseInt(fields[size_t(3 + i)], v)) return {};
        blocks.push_back(v);
    }
    return LiteralCheckValidBoard(xSize, ySize, height, std::move(blocks));
}

}  // namespace quillow::reference
