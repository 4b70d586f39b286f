// The remote configuration the server serves: the game's tuned keys, each with the kind and the
// range the game itself accepts, so a value that `config set` stores is one the game will use.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillow::server {

struct ConfigKey {
    const char* name;
    bool flag;  // true: served as true/false; false: a whole number in [lo, hi]
    int lo;
    int hi;
    int byDefault;  // served until `config set` names another value: the game's own default
    const char* meaning;
};

const std::vector<ConfigKey>& ConfigKeys();
const ConfigKey* FindConfigKey(std::string_view name);
// What the server serves: every key, the stored value where one is set, else its default.
nlohmann::json ServedConfig(const nlohmann::json& stored);

// Parses the text `config set` was given into the JSON value served; empty with *error set
// (naming the key, the value and the range) when the key is unknown or the value does not fit.
std::optional<nlohmann::json> ParseConfigValue(std::string_view key, std::string_view text,
                                               std::string* error);

}  // namespace quillow::server
