/*
 * Turns the JSON text of the scene settings into a checked SceneConfig, or into one error text for
 * the first problem met. LoadSceneConfig reads the file and hands its text to ParseSceneConfig,
 * which parses it and lets Read go through the blocks in a fixed order. Each block is wrapped in a
 * Section, which looks up keys, checks their type and range and records which ones were taken, so
 * that Done can refuse whatever is left over. Failed checks throw ConfigError, which
 * ParseSceneConfig catches and turns into text. Sections only refer to the parsed JSON, so the
 * root must stay alive until Read returns.
 */
#include "scene/scene_config.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace quillow {

namespace {

using nlohmann::json;

// Bounds of what the game can play; the stored "MaxLevel" is held to the same level count.
constexpr int kMaxLevels = 100000;
// Cell ids start at 0, so the last one is 262143.
constexpr int kMaxCellIndex = 64 * 64 * 64 - 1;  // the largest board is 64 cells a side
// Limits each component of a Vec3 in both directions. The error text there spells the number out,
// so change both together.
constexpr double kMaxCoordinate = 1e6;

// Thrown inside the reader only; ParseSceneConfig turns it into the error text.
struct ConfigError {
    std::string message;
};

// Reads one JSON object, naming every key by its dotted path, and remembers which keys were
// taken so that a misspelt key is reported instead of silently ignored.
class Section {
public:
    // Refusing a non-object here gives the right complaint: otherwise a block written as a plain
    // number would be reported as lacking its first key.
    Section(const json& j, std::string path) : j_(j), path_(std::move(path)) {
        if (!j_.is_object()) Fail(PathOr("the file"), "must be an object");
    }

    // The child starts with its own empty record of taken keys, so it needs its own Done; the
    // parent's Done only checks the parent's keys.
    Section Object(const std::string& key) { return Section(Take(key), Key(key)); }

    // The upper bound is always allowed, the lower one only when minExclusive is false: with min
    // 0, a value of 0 passes for fitMargin but not for orthographicSize.
    float Number(const std::string& key, float min, bool minExclusive, float max) {
        const json& v = Take(key);
        const std::string what = std::string("must be a number ") + (minExclusive ? "> " : ">= ") + Num(min) +
                                 " and <= " + Num(max);
        if (!v.is_number()) Fail(Key(key), what);
        const double d = v.get<double>();
        // Compared as a double, before narrowing, so a value beyond the range of float is refused
        // instead of being converted.
        if (!std::isfinite(d) || (minExclusive ? d <= min : d < min) || d > max) Fail(Key(key), what);
        return float(d);
    }

    int Int(const std::string& key, int min, int max) { return IntValue(Take(key), Key(key), min, max); }

    bool Bool(const std::string& key) {
        const json& v = Take(key);
        if (!v.is_boolean()) Fail(Key(key), "must be true or false");
        return v.get<bool>();
    }

    std::string String(const std::string& key, bool allowEmpty) {
        return StringValue(Take(key), Key(key), allowEmpty);
    }

    // Checks only shape and magnitude; zero and negative components pass, so a reader that needs
    // more must test the result itself, as the stack's does for inertia.
    Vector3 Vec3(const std::string& key) {
        const json& v = Take(key);
        auto number = [](const json& n) {
            return n.is_number() && std::isfinite(n.get<double>()) &&
                   std::fabs(n.get<double>()) <= kMaxCoordinate;
        };
        if (!v.is_array() || v.size() != 3 || !number(v[0]) || !number(v[1]) || !number(v[2]))
            Fail(Key(key), "must be an array of three numbers between -1000000 and 1000000");
        return Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    }

    Color Colour(const std::string& key) { return ColourValue(Take(key), Key(key)); }

    std::vector<Color> Colours(const std::string& key, size_t minCount) {
        const json& v = Array(key, minCount, "colours");
        std::vector<Color> out;
        for (size_t i = 0; i < v.size(); ++i) out.push_back(ColourValue(v[i], Index(key, i)));
        return out;
    }

    // The range applies to each entry, and a bad one is named by its index, such as
    // "levelController.startIds[2]". With a minCount of 0 the list may be empty, but its key must
    // still be present.
    std::vector<int> Ints(const std::string& key, size_t minCount, int min, int max) {
        const json& v = Array(key, minCount, "whole numbers");
        std::vector<int> out;
        for (size_t i = 0; i < v.size(); ++i) out.push_back(IntValue(v[i], Index(key, i), min, max));
        return out;
    }

    std::vector<std::string> Strings(const std::string& key, size_t minCount) {
        const json& v = Array(key, minCount, "texts");
        std::vector<std::string> out;
        for (size_t i = 0; i < v.size(); ++i) out.push_back(StringValue(v[i], Index(key, i), false));
        return out;
    }

    // Checks the length only as a minimum, so longer lists pass, and leaves the elements to the
    // caller. `of` is the plural noun that ends the message, as in "at least 20 colours".
    const json& Array(const std::string& key, size_t minCount, const char* of) {
        const json& v = Take(key);
        if (!v.is_array() || v.size() < minCount)
            Fail(Key(key), "must be an array of at least " + std::to_string(minCount) + " " + of);
        return v;
    }

    // The top section has an empty path, which keeps a leading dot off its keys: "camera" there,
    // "camera.position" one level down.
    std::string Key(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }
    std::string Index(const std::string& key, size_t i) const {
        return Key(key) + "[" + std::to_string(i) + "]";
    }

    // Every key present must have been read.
    void Done() const {
        // Call it after the last read of the section, since any key not yet taken counts as
        // unknown.
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!taken_.count(it.key())) Fail(Key(it.key()), "is not a known key");
    }

    // Static and public so that the block readers can report their own cross-checks in the same
    // form. It never returns, so the code after a failed check can rely on the value being good.
    [[noreturn]] static void Fail(const std::string& key, const std::string& what) {
        throw ConfigError{"\"" + key + "\" " + what};
    }

    // Static because it also serves array elements, which have no key of their own; the caller
    // passes the full name for the error.
    static Color ColourValue(const json& v, const std::string& key) {
        const char* what = "must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
        if (!v.is_string()) Fail(key, what);
        const std::string s = v.get<std::string>();
        // A length of 7 or 9 gives three or four whole digit pairs, which keeps the loop below
        // inside both the string and c[4].
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Fail(key, what);
        // Alpha starts at 1, so the six-digit form is opaque; only the eight-digit form reaches
        // c[3].
        float c[4] = {0, 0, 0, 1};
        // Each pass turns two hex digits into one channel. For "#FF8000" the pairs give 255, 128
        // and 0: "80" is 8 * 16 + 0 = 128, stored as 128 / 255, about 0.502.
        for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
            int byte = 0;
            for (size_t d = i; d < i + 2; ++d) {
                const char ch = s[d];
                int n = -1;
                if (ch >= '0' && ch <= '9')
                    n = ch - '0';
                else if (ch >= 'a' && ch <= 'f')
                    n = ch - 'a' + 10;
                else if (ch >= 'A' && ch <= 'F')
                    n = ch - 'A' + 10;
                if (n < 0) Fail(key, what);
                byte = byte * 16 + n;
            }
            c[k] = float(byte) / 255.f;
        }
        return Color(c[0], c[1], c[2], c[3]);
    }

    static int IntValue(const json& v, const std::string& key, int min, int max) {
        const std::string what =
            "must be a whole number >= " + std::to_string(min) + " and <= " + std::to_string(max);
        // Goes by how the number is written: 3 passes, but 3.0 is parsed as a floating-point value
        // and refused.
        if (!v.is_number_integer()) Fail(key, what);
        // Read unsigned values as such: 2^64 - 1 read as a signed number would pass as -1.
        if (v.is_number_unsigned() && v.get<unsigned long long>() > (unsigned long long)max) Fail(key, what);
        const long long n = v.get<long long>();
        if (n < min || n > max) Fail(key, what);
        return int(n);
    }

    static std::string StringValue(const json& v, const std::string& key, bool allowEmpty) {
        if (!v.is_string() || (!allowEmpty && v.get<std::string>().empty()))
            Fail(key, allowEmpty ? "must be a text" : "must be a text that is not empty");
        return v.get<std::string>();
    }

private:
    // The keyed readers all look up their value here, which is what makes a required key and the
    // check in Done work. The key counts as taken even if its value then fails a check. The
    // reference points into the parsed JSON, not at a copy.
    const json& Take(const std::string& key) {
        auto it = j_.find(key);
        if (it == j_.end()) Fail(Key(key), "is missing");
        taken_.insert(key);
        return *it;
    }
    std::string PathOr(const std::string& fallback) const { return path_.empty() ? fallback : path_; }
    // A stream prints bounds in short form, "0" and not the "0.000000" that std::to_string gives
    // for a float.
    static std::string Num(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }

    const json& j_;
    std::string path_;
    std::set<std::string> taken_;
};

// ---- one reader per block: each fills its block's struct and checks every value ----
// Adding a value to a block is its line in scene.json, its field in the struct and its line here.

void ReadValues(Section& s, SceneConfig::CameraValues& v) {
    v.position = s.Vec3("position");
    v.farClipPlane = s.Number("farClipPlane", 0.f, true, 100000.f);
    v.orthographicSize = s.Number("orthographicSize", 0.f, true, 10000.f);
    v.fitMargin = s.Number("fitMargin", 0.f, false, 1000.f);
}

void ReadValues(Section& s, SceneConfig::StackValues& v) {
    v.inertia = s.Vec3("inertia");
    // Vec3 accepts zero and negative numbers, so each axis is tested here.
    if (v.inertia.x <= 0 || v.inertia.y <= 0 || v.inertia.z <= 0)
        Section::Fail(s.Key("inertia"), "must hold three numbers > 0");
    v.angularDrag = s.Number("angularDrag", 0.f, false, 1000.f);
}

void ReadValues(Section& s, LevelControllerSettings& v) {
    v.levelsFile = s.Strings("levelsFile", 1);
    v.maxLevel = s.Int("maxLevel", 1, kMaxLevels);
    v.moveTime = s.Number("moveTime", 0.f, true, 60.f);
    v.hiddingSpeed = s.Number("hiddingSpeed", 0.f, true, 1000.f);
    v.multi = s.Int("multi", 1, 16);
    // Both seed lists may be empty, but they run in parallel: entry i of escapeIds belongs to
    // entry i of startIds, hence the equal length required below.
    v.startIds = s.Ints("startIds", 0, 0, kMaxCellIndex);
    // Each seed cell gets a direction: a block code from DOWN 1 to FRONT 6.
    v.escapeIds = s.Ints("escapeIds", 0, 1, 6);
    if (v.escapeIds.size() != v.startIds.size())
        Section::Fail(s.Key("escapeIds"), "must have as many entries as startIds");
}

void ReadValues(Section& s, GameControllerSettings& v) {
    // Must be read before maxLongClickTime, which uses this value as its lower bound.
    v.maxClickTime = s.Number("maxClickTime", 0.f, true, 10.f);
    // A still press may tap for longer than a moving one, never for less.
    v.maxLongClickTime = s.Number("maxLongClickTime", v.maxClickTime, false, 10.f);
    v.maxClickMove = s.Number("maxClickMove", 0.f, false, 1000.f);
    v.rotateSpeed = s.Number("rotateSpeed", 0.f, true, 100000.f);
    v.newRotateSpeed = s.Number("newRotateSpeed", 0.f, true, 100000.f);
    v.dragAcc = s.Number("dragAcc", 0.f, false, 1000.f);
    v.changeColor = s.Bool("changeColor");
    v.showHand = s.Bool("showHand");
    v.breakBoxEfActive = s.Bool("breakBoxEfActive");
    v.movingAwaySpeed = s.Number("movingAwaySpeed", 0.f, true, 100000.f);
    v.FadeSpeed = s.Number("FadeSpeed", 0.f, true, 1000.f);
    v.FadeFPS = s.Int("FadeFPS", 1, 1000);
    v.FadedAlpha = s.Number("FadedAlpha", 0.f, false, 1.f);
    v.tutorialDoneToken = s.String("tutorialDoneToken", false);
}

void ReadValues(Section& s, FeatureButtonSettings& v) {
    // Needs one level per feature button. The upper bound is the general level limit, not the
    // maxLevel of this configuration.
    v.featureUnlockLevels = s.Ints("featureUnlockLevels", SceneConfig::kFeatureButtons, 0, kMaxLevels - 1);
}

void ReadValues(Section& s, DataSettings& v) {
    v.puzzleNum = s.Int("puzzleNum", 2, 4);
    v.firstSkin = s.Int("firstSkin", 0, SceneConfig::kSkinCount - 1);
    // Music and haptic are the whole numbers 0 or 1; a JSON true or false is refused.
    v.music = s.Int("music", 0, 1);
    v.haptic = s.Int("haptic", 0, 1);
    v.textStatusColors = s.Colours("textStatusColors", 2);
    v.blockStatusColors = s.Colours("blockStatusColors", 2);
}

void ReadValues(Section& s, SceneConfig::SkinValues& v) {
    // Both tables need at least kSkinCount entries, so that skin ids 0 to 19, the range firstSkin
    // is held to, have a row in each.
    v.backgroundColors = s.Colours("backgroundColors", SceneConfig::kSkinCount);
    const json& sets = s.Array("colorCollections", SceneConfig::kSkinCount, "colour lists");
    // The inner lists are checked by hand because Section::Array looks up a key of an object, and
    // these are elements of an array. A bad colour is named with both indexes, such as
    // "skins.colorCollections[3][1]".
    for (size_t i = 0; i < sets.size(); ++i) {
        const std::string key = s.Index("colorCollections", i);
        if (!sets[i].is_array() || sets[i].size() < 4)
            Section::Fail(key, "must be an array of at least 4 colours");
        std::vector<Color> set;
        for (size_t k = 0; k < sets[i].size(); ++k)
            set.push_back(Section::ColourValue(sets[i][k], key + "[" + std::to_string(k) + "]"));
        v.colorCollections.push_back(std::move(set));
    }
}

void ReadValues(Section& s, SceneConfig::BlockLookValues& v) {
    v.body = s.Colour("body");
    v.arrow = s.Colour("arrow");
    v.puzzle = s.Colour("puzzle");
    v.puzzleMark = s.Colour("puzzleMark");
}

void ReadValues(Section& s, PluginSettings& v) {
    v.TimeNextAds = s.Number("TimeNextAds", 0.f, false, 86400.f);
    v.TimeNextBlockAds = s.Number("TimeNextBlockAds", 0.f, false, 86400.f);
}

// A list, not a block: each entry is checked against its position and the level count.
std::vector<ChallengeEntry> ReadChallenges(Section& top, int maxLevel) {
    std::vector<ChallengeEntry> out;
    const json& list = top.Array("challenges", 1, "challenge entries");
    for (size_t i = 0; i < list.size(); ++i) {
        Section e(list[i], top.Index("challenges", i));
        ChallengeEntry entry;
        entry.id = e.Int("id", 0, kMaxLevels);
        // Ids must run 0, 1, 2 and so on without gaps or repeats, so that an id can index the
        // returned list directly.
        if (entry.id != int(i))
            Section::Fail(e.Key("id"), "must equal its position in the list (" + std::to_string(i) + ")");
        entry.rewardCoin = e.Int("rewardCoin", 0, 1000000);
        entry.levelUnlock = e.Int("levelUnlock", 0, kMaxLevels - 1);
        if (entry.levelUnlock >= maxLevel)
            Section::Fail(e.Key("levelUnlock"), "must be below levelController.maxLevel");
        // Each entry is its own Section, so a misspelt key is caught per entry.
        e.Done();
        out.push_back(entry);
    }
    return out;
}

void ReadValues(Section& s, EndlessSettings& v) {
    // Stage 0 reaches 25 units from the centre; a smaller area would count blocks at rest.
    v.boundary = s.Number("boundary", 30.f, false, 10000.f);
    v.colors = s.Colours("colors", 1);
}

void ReadValues(Section& s, LeaderboardSettings& v) {
    v.android_leaderboardId = s.String("android_leaderboardId", false);
}

void ReadValues(Section& s, PopupCompleteSettings& v) {
    v.congratStrs = s.Strings("congratStrs", 1);
}

void ReadValues(Section& s, HudColors& v) {
    v.ink = s.Colour("ink");
    v.panel = s.Colour("panel");
    v.accent = s.Colour("accent");
    v.coin = s.Colour("coin");
    v.restart = s.Colour("restart");
    v.hint = s.Colour("hint");
    v.home = s.Colour("home");
}

// Reads block `key` of `top` into `into`; a key the block's reader did not take is refused.
template <class Values>
void ReadBlock(Section& top, const std::string& key, Values& into) {
    // The type of `into` picks the ReadValues overload, so a block with a new struct needs its own
    // overload to compile.
    Section s = top.Object(key);
    ReadValues(s, into);
    s.Done();
}

SceneConfig Read(const json& root) {
    SceneConfig c;
    if (!root.is_object()) throw ConfigError{"the file must hold one JSON object"};
    Section top(root, "");
    ReadBlock(top, "camera", c.camera);
    ReadBlock(top, "stack", c.stack);
    ReadBlock(top, "levelController", c.levelController);
    {
        // The feature buttons' values sit in the game controller's block.
        Section s = top.Object("gameController");
        // Two readers share this Section and Done comes after both. With ReadBlock for each, the
        // first Done would refuse the keys that belong to the other.
        ReadValues(s, c.gameController);
        ReadValues(s, c.featureButtons);
        s.Done();
    }
    ReadBlock(top, "data", c.data);
    ReadBlock(top, "skins", c.skins);
    ReadBlock(top, "blockLook", c.blockLook);
    ReadBlock(top, "plugin", c.plugin);
    // Must come after the levelController block, which supplies maxLevel.
    c.challenges = ReadChallenges(top, c.levelController.maxLevel);
    ReadBlock(top, "endless", c.endless);
    ReadBlock(top, "leaderboard", c.leaderboard);
    ReadBlock(top, "popupComplete", c.popupComplete);
    ReadBlock(top, "hud", c.hud);
    // Last, because a block not read yet would be reported as an unknown key.
    top.Done();
    return c;
}

// "line L, column C" of a byte offset, for JSON syntax errors.
std::string Where(const std::string& text, size_t offset) {
    int line = 1, col = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

}  // namespace

std::optional<SceneConfig> ParseSceneConfig(const std::string& text, std::string* error,
                                            const std::string& name) {
    json root;
    // The dotted path of the key being read, so a number too large for the reader can be named.
    std::vector<std::string> path;
    // Declared outside the try, like path, so that both still hold the place reached when the
    // parser throws.
    std::string lastKey;
    auto track = [&](int /*depth*/, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::key:
                lastKey = parsed.get<std::string>();
                break;
            case json::parse_event_t::object_start:
                // The root object has no key and pushes an empty part, which the error text skips.
                // For a fitMargin of 1e999 inside camera, path holds "" and "camera" and lastKey
                // is "fitMargin", giving "camera.fitMargin".
                path.push_back(lastKey);
                lastKey.clear();
                break;
            case json::parse_event_t::object_end:
                if (!path.empty()) path.pop_back();
                lastKey.clear();
                break;
            default:
                break;
        }
        // Returning true tells the parser to keep the value; false would drop it from the result.
        return true;
    };
    try {
        root = json::parse(text, track);
    } catch (const json::parse_error& ex) {
        if (error) {
            // The parser counts bytes from 1 while Where expects an offset from 0; a byte of 0
            // stays at the start instead of wrapping around.
            const size_t at = ex.byte > 0 ? size_t(ex.byte - 1) : 0;
            *error = name + ": not valid JSON at " + Where(text, at);
        }
        return std::nullopt;
    } catch (const json::out_of_range&) {
        if (error) {
            std::string key;
            for (const std::string& part : path)
                if (!part.empty()) key += part + ".";
            key += lastKey;
            *error = name + ": \"" + key + "\" holds a number too large to read";
        }
        return std::nullopt;
    }
    try {
        // On success `error` is left untouched, so callers should test the returned optional and
        // not the text.
        return Read(root);
    } catch (const ConfigError& ex) {
        if (error) *error = name + ": " + ex.message;
    } catch (const json::exception& ex) {
        // Covers errors the JSON library raises while values are being read, so they too end as an
        // error text and an empty result.
        if (error) *error = name + ": " + ex.what();
    }
    return std::nullopt;
}

std::optional<SceneConfig> LoadSceneConfig(const std::filesystem::path& file, std::string* error) {
    // Binary mode keeps the bytes as they are in the file, so reported positions match it even
    // where text mode would translate line ends.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ParseSceneConfig(ss.str(), error, file.filename().string());
}

}  // namespace quillow
