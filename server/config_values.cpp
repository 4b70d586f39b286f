/*
 * Holds the table of remote configuration keys and answers three questions from it: which key a
 * name means, what the game is served, and whether a typed value fits. Names, kinds, ranges and
 * defaults come from that one table, so a key added there is found, parsed and served with no
 * other change here. Nothing here touches the database: stored values come in as JSON, and parsed
 * ones go back to the caller to be saved.
 */
#include "config_values.h"

#include <charconv>

#include "progress/stored_keys.h"

namespace quillow::server {

namespace {
// The game holds these two to its own tables: its level sets and its twenty skins.
constexpr int kLevelSetsMost = 9;
constexpr int kSkinCount = 20;
}  // namespace

const std::vector<ConfigKey>& ConfigKeys() {
    namespace k = quillow::keys;
    // Built on first use and const from then on, so the pointers FindConfigKey gives out stay
    // valid until the program ends.
    static const std::vector<ConfigKey> list = {
        {"time_watchads", false, k::kAdsIntervalRange.lo, k::kAdsIntervalRange.hi, 60,
         "seconds between adverts offered at level end and restart"},
        {"time_ads_block", false, k::kAdsIntervalRange.lo, k::kAdsIntervalRange.hi, 60,
         "seconds between adverts offered while blocks leave"},
        {"level_difficulty", false, 0, kLevelSetsMost, 0,
         "which level file set numbered levels are read from"},
        {"next_theme", false, 0, kSkinCount - 1, 7, "the skin granted first"},
        {"default_music", true, 0, 1, 1, "music on for a new player"},
        {"default_haptic", true, 0, 1, 1, "vibration on for a new player"},
        {"rotate_version", false, k::kRotateStyleRange.lo, k::kRotateStyleRange.hi, 1,
         "the drag-rotation style"},
        {"new_rotate_version", false, k::kNewRotateStyleRange.lo, k::kNewRotateStyleRange.hi, 1,
         "the newer rotation style switch"},
        {"new_rotate_version_2", false, k::kNewRotateStyle2Range.lo, k::kNewRotateStyle2Range.hi, 1,
         "the swipe style"},
    };
    return list;
}

const ConfigKey* FindConfigKey(std::string_view name) {
    for (const ConfigKey& key : ConfigKeys())
        if (name == key.name) return &key;
    return nullptr;
}

nlohmann::json ServedConfig(const nlohmann::json& stored) {
    // A key the answer leaves out reads as 0 in the game, so every key is always served.
    nlohmann::json out = nlohmann::json::object();
    for (const ConfigKey& k : ConfigKeys()) {
        // Stored values go out as they are, because `config set` puts them through
        // ParseConfigValue before saving. If stored is not an object, the answer is the defaults
        // alone.
        if (stored.is_object() && stored.contains(k.name))
            out[k.name] = stored[k.name];
        else
            out[k.name] = k.flag ? nlohmann::json(k.byDefault != 0) : nlohmann::json(k.byDefault);
    }
    return out;
}

std::optional<nlohmann::json> ParseConfigValue(std::string_view keyName, std::string_view text,
                                               std::string* error) {
    const ConfigKey* key = FindConfigKey(keyName);
    if (!key) {
        std::string known;
        for (const ConfigKey& k : ConfigKeys()) known += std::string(known.empty() ? "" : ", ") + k.name;
        *error = "unknown key \"" + std::string(keyName) + "\" (known: " + known + ")";
        return std::nullopt;
    }
    if (key->flag) {
        if (text == "true" || text == "1") return nlohmann::json(true);
        if (text == "false" || text == "0") return nlohmann::json(false);
        *error = std::string(key->name) + ": \"" + std::string(text) + "\" is not true or false";
        return std::nullopt;
    }
    long long v = 0;
    // from_chars takes no leading space or plus sign. It stops at the first character that is not
    // part of the number, so "7x" leaves end short of the text, and a number too big for long long
    // sets ec. For next_theme "19" passes and "20" fails on hi.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < key->lo || v > key->hi) {
        *error = std::string(key->name) + ": \"" + std::string(text) + "\" is not a whole number from " +
                 std::to_string(key->lo) + " to " + std::to_string(key->hi);
        return std::nullopt;
    }
    return nlohmann::json(v);
}

}  // namespace quillow::server
