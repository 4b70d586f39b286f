/*
 * Turns level text into a Board and back. Both readers share Parse, which takes three sizes and
 * then one field per cell from a FieldReader, and stops at the first bad field with its index and
 * a message. Sizes are checked before any cell storage is reserved, so a short line cannot claim a
 * huge board. The writers put out the sizes first and differ only in how they write a cell.
 * SplitResourceLines cuts a whole resource into lines that can then be parsed one by one.
 */
#include "rules/level_string.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace quillow {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Field text as shown in an error, cut short so a huge bad line gives a short message.
std::string Quote(std::string_view s) {
    // Counts bytes of the field; the quotes and the dots come on top.
    constexpr size_t kMax = 24;
    std::string out = "\"";
    out.append(s.substr(0, kMax));
    if (s.size() > kMax) out += "...";
    out += "\"";
    return out;
}

// Walks the "|" fields of a line one at a time, without building a list of them.
class FieldReader {
public:
    explicit FieldReader(std::string_view text) : rest_(text) {}
    bool Next(std::string_view& field) {
        // The flag is needed because an empty rest is still a field: "1|" gives "1", then "", and
        // only then false. Empty text likewise gives one empty field.
        if (done_) return false;
        const size_t bar = rest_.find('|');
        if (bar == std::string_view::npos) {
            field = rest_;
            done_ = true;
        } else {
            field = rest_.substr(0, bar);
            rest_.remove_prefix(bar + 1);
        }
        ++index_;
        return true;
    }
    // After the third successful Next, Index is 2 and Count is 3; a failed Next changes neither.
    int Index() const { return index_ - 1; }  // index of the field last returned
    int Count() const { return index_; }      // fields read so far

private:
    std::string_view rest_;
    bool done_ = false;
    int index_ = 0;
};

// The result keeps ok false and an empty board, so cells read before the error never reach the
// caller.
LevelParseResult Fail(int field, std::string error) {
    LevelParseResult r;
    r.field = field;
    r.error = std::move(error);
    return r;
}

LevelParseResult Parse(std::string_view text, bool colored, LevelParseOptions options) {
    // For "2|1|1|4|3" the sizes give n = 2, so fields 3 and 4 are the cells: a RIGHT block at x 0
    // and a LEFT block at x 1.
    FieldReader reader(text);
    static const char* const kSizeNames[3] = {"xSize", "ySize", "height"};
    int sizes[3] = {0, 0, 0};
    std::string_view field;
    for (int i = 0; i < 3; ++i) {
        if (!reader.Next(field))
            return Fail(reader.Count(), "level string has " + std::to_string(reader.Count()) +
                                            " fields, needs at least 3 sizes");
        if (!ParseIntField(field, sizes[i]))
            return Fail(i, "field " + std::to_string(i) + " (" + kSizeNames[i] + ") " + Quote(field) +
                               " is not an integer");
        // Options can only narrow the fixed bound, never widen it; the cell limit below works the
        // same way.
        const int maxSide = std::min(options.maxSide, kMaxBoardSide);
        if (sizes[i] < 1 || sizes[i] > maxSide)
            return Fail(i, "field " + std::to_string(i) + " (" + kSizeNames[i] + ") " + Quote(field) +
                               " is outside 1.." + std::to_string(maxSide));
    }
    // Each side is at most 64, so the product cannot overflow.
    const long long cells = static_cast<long long>(sizes[0]) * sizes[1] * sizes[2];
    const int maxCells = std::min(options.maxCells, kMaxBoardCells);
    // Each side can pass alone and the product still fail: 24x24x24 is 13824 cells, over the
    // playable 8000. The error names field 2, where the product is first known.
    if (cells > maxCells)
        return Fail(2, "fields 0-2 (sizes) give a board of " + std::to_string(sizes[0]) + "x" +
                           std::to_string(sizes[1]) + "x" + std::to_string(sizes[2]) + " = " +
                           std::to_string(cells) + " cells, more than " + std::to_string(maxCells));
    const int n = static_cast<int>(cells);

    LevelParseResult result;
    Board& board = result.board;
    board.xSize = sizes[0];
    board.ySize = sizes[1];
    board.height = sizes[2];
    board.blocks.reserve(static_cast<size_t>(n));
    if (colored) board.blockColors.reserve(static_cast<size_t>(n));

    for (int cell = 0; cell < n; ++cell) {
        // "2|2|1|4" ends here on the second cell: four fields were read, seven are needed, and the
        // reported field is 4, one past the last.
        if (!reader.Next(field))
            return Fail(reader.Count(), "level string has " + std::to_string(reader.Count()) +
                                            " fields, needs " + std::to_string(3 + n) + " (3 sizes and " +
                                            std::to_string(n) + " cells)");
        const int index = reader.Index();
        std::string_view codeText = field;
        int code = 0;
        int color = 0;
        if (colored) {
            // Splits at the first comma, so "4,2,1" leaves "2,1" as the colour, which is refused
            // as no integer.
            const size_t comma = field.find(',');
            if (comma == std::string_view::npos)
                return Fail(index, "field " + std::to_string(index) + " " + Quote(field) +
                                       " has no colour: expected code,colour");
            codeText = field.substr(0, comma);
            if (!ParseIntField(field.substr(comma + 1), color))
                return Fail(index, "field " + std::to_string(index) + " " + Quote(field) +
                                       ": colour is not an integer");
        }
        if (!ParseIntField(codeText, code))
            return Fail(index, "field " + std::to_string(index) + " " + Quote(field) +
                                   (colored ? ": cell code is not an integer" : " is not an integer"));
        // Only the code has a range here; a colour may be any int.
        if (options.checkCellCodes && (code < kMinCellCode || code > kMaxCellCode))
            return Fail(index, "field " + std::to_string(index) + " " + Quote(field) + ": cell code " +
                                   std::to_string(code) + " is outside -1..7");
        board.blocks.push_back(code);
        if (colored) board.blockColors.push_back(color);
    }
    result.ok = true;
    return result;
}

void AppendSizes(std::string& out, const Board& board) {
    out += std::to_string(board.xSize);
    out += '|';
    out += std::to_string(board.ySize);
    out += '|';
    out += std::to_string(board.height);
}

}  // namespace

// Writes value only on success, so a caller's default survives a refused field.
bool ParseIntField(std::string_view field, int& value) {
    std::string_view s = Trim(field);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // from_chars would take a minus sign itself, so without this digit test "--5" would be read as
    // a number.
    if (s.empty() || s.front() < '0' || s.front() > '9') return false;
    long long magnitude = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    // The end check refuses trailing text such as "4x"; the error code covers numbers too long for
    // long long.
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    // The magnitude is never negative, so negating it cannot overflow, and the wider type lets
    // INT_MIN through.
    const long long v = negative ? -magnitude : magnitude;
    if (v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

LevelParseResult ParseLevelString(std::string_view text, LevelParseOptions options) {
    return Parse(text, false, options);
}

LevelParseResult ParseColoredLevelString(std::string_view text, LevelParseOptions options) {
    return Parse(text, true, options);
}

std::string WriteLevelString(const Board& board) {
    std::string out;
    // Room for a bar and up to two characters per cell, plus the sizes; longer codes just make the
    // string grow.
    out.reserve(board.blocks.size() * 3 + 12);
    AppendSizes(out, board);
    for (int code : board.blocks) {
        out += '|';
        out += std::to_string(code);
    }
    return out;
}

std::string WriteColoredLevelString(const Board& board) {
    std::string out;
    out.reserve(board.blocks.size() * 5 + 12);
    AppendSizes(out, board);
    for (size_t i = 0; i < board.blocks.size(); ++i) {
        out += '|';
        out += std::to_string(board.blocks[i]);
        out += ',';
        // A colour list shorter than the cells is allowed, and the cells beyond it get 0.
        out += std::to_string(i < board.blockColors.size() ? board.blockColors[i] : 0);
    }
    return out;
}

std::string WriteCachedLevelString(const Board& board) {
    std::string out;
    out.reserve(board.blocks.size() * 3 + 12);
    AppendSizes(out, board);
    for (int code : board.blocks) {
        out += '|';
        // 0 and -1 both count as unoccupied, so the move rule gives the same answers after reading
        // back, but a cell that a block has left can no longer be told from a placeholder.
        out += IsOccupied(code) ? std::to_string(code) : std::string("-1");
    }
    return out;
}

// The pieces are views into text, so the caller must keep it alive while using them. A carriage
// return stays on its piece; ParseIntField trims it from a last number.
std::vector<std::string_view> SplitResourceLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            // "a\n\nb\n" gives "a", "" and "b": an empty line in the middle counts, while empty
            // text gives no lines.
            if (start < text.size()) lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    return lines;
}

}  // namespace quillow
