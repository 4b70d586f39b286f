/*
 * Turns the services JSON file into a ServicesConfig, checking the form of each value on the way.
 * Load pairs Reader::Find, which locates a key, with Reader::Token, which checks and copies its
 * text; both add to one shared error list, so a single run reports the problems of all services.
 * The results are combined into one on/off flag each for attribution, adverts and the leaderboard.
 * Addresses are read last, and UseServer then fills the gaps from the server address. One
 * process-wide slot holds the configuration in force, loaded on demand by Active or replaced by
 * SetActive.
 */
#include "services/services_config.h"

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "services/attribution_tracking.h"

namespace quillow {
namespace {

using Json = nlohmann::json;
using Check = std::function<bool(char)>;

// Spelled out as ASCII ranges, so that the result does not depend on the locale as the standard
// character tests do.
bool LowerOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
bool LetterOrDigit(char c) {
    return LowerOrDigit(c) || (c >= 'A' && c <= 'Z');
}
bool LowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Reads one text at a dotted key of the document, noting a problem under that key's name.
class Reader {
public:
    // Keeps references only: the document and the error list must outlive the reader.
    Reader(const Json& doc, std::vector<std::string>& errors) : doc_(doc), errors_(errors) {}

    // Returns a pointer into the document, or null once the missing key has been noted.
    const Json* Find(const std::string& section, const std::string& key) {
        const std::string name = section + "." + key;
        // The order of the tests matters: on a const document, operator[] with an absent key is
        // undefined, so each lookup comes after the test that the key is there.
        if (!doc_.contains(section) || !doc_[section].is_object() || !doc_[section].contains(key)) {
            errors_.push_back(name + ": missing");
            return nullptr;
        }
        return &doc_[section][key];
    }

    // A text of exactly `length` characters (or 1..maxLength when length is 0) that pass `ok`.
    bool Token(const std::string& name, const Json* value, size_t length, size_t maxLength, const Check& ok,
               const char* form, std::string* out) {
        // Find has already noted the missing key, so a null value fails without a second error.
        if (!value) return false;
        if (!value->is_string()) return Fail(name, "must be a text of " + std::string(form));
        const std::string s = value->get<std::string>();
        // A length of 12 demands exactly 12 characters; a length of 0 with a maxLength of 32 takes
        // 1 to 32. `*out` is written only after all checks pass, so a refused value leaves it as
        // it was.
        const bool lengthOk = length ? s.size() == length : (!s.empty() && s.size() <= maxLength);
        for (char c : s)
            if (!ok(c)) return Fail(name, "\"" + s + "\" is not " + form);
        if (!lengthOk) return Fail(name, "\"" + s + "\" is not " + form);
        *out = s;
        return true;
    }

    // An address: empty, or a URL with one of the schemes.
    bool Url(const std::string& section, const std::string& key, const std::vector<std::string>& schemes,
             std::string* out) {
        const Json* value = Find(section, key);
        const std::string name = section + "." + key;
        if (!value) return false;
        if (!value->is_string()) return Fail(name, "must be a text (an address, or \"\" for none)");
        const std::string s = value->get<std::string>();
        bool ok = s.empty();
        for (const std::string& scheme : schemes)
            ok = ok || (s.rfind(scheme + "://", 0) == 0 && s.size() > scheme.size() + 3);
        // Spaces, control characters and DEL are refused anywhere in the address.
        for (char c : s) ok = ok && c > ' ' && c != 127;
        if (!ok) {
            std::string list;
            for (const std::string& scheme : schemes) list += (list.empty() ? "" : " or ") + scheme + "://";
            return Fail(name,
                        "\"" + s + "\" is not an address starting with " + list + " (or \"\" for none)");
        }
        *out = s;
        return true;
    }

    // Always returns false, so that a caller can note the problem and fail in one statement.
    bool Fail(const std::string& name, const std::string& why) {
        errors_.push_back(name + ": " + why);
        return false;
    }

private:
    const Json& doc_;
    std::vector<std::string>& errors_;
};

constexpr const char* kEventToken = "6 lower-case letters and digits";

// A local static, built on first use, so it is ready even when called during the start-up of other
// globals. It is empty until Active or SetActive fills it.
std::optional<ServicesConfig>& ActiveSlot() {
    static std::optional<ServicesConfig> active;
    return active;
}

}  // namespace

ServicesConfig ServicesConfig::Load(const std::filesystem::path& file) {
    ServicesConfig c;
    std::ifstream in(file);
    if (!in) {
        c.errors.push_back(file.filename().string() + ": cannot be read (" + file.string() + ")");
        return c;
    }
    // With exceptions turned off, a syntax error yields a discarded value, tested below. A valid
    // document that is not an object, such as a list, is turned away as well.
    const Json doc = Json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        c.errors.push_back(file.filename().string() + ": not a JSON object");
        return c;
    }
    Reader r(doc, c.errors);

    bool attribution = r.Token("attribution.appToken", r.Find("attribution", "appToken"), 12, 0, LowerOrDigit,
                               "12 lower-case letters and digits", &c.attributionAppToken);
    // &= evaluates its right side even when the flag is already false, so later keys are still
    // checked and reported; && would stop at the first bad one.
    attribution &= r.Token("attribution.tutorialDoneToken", r.Find("attribution", "tutorialDoneToken"), 6, 0,
                           LowerOrDigit, kEventToken, &c.tutorialDoneToken);
    attribution &= r.Token(
        "attribution.adRevenueSource", r.Find("attribution", "adRevenueSource"), 0, 32,
        [](char ch) { return LowerOrDigit(ch) || ch == '_'; },
        "a short lower-case text (letters, digits, \"_\", at most 32)", &c.adRevenueSource);
    // Milestone tokens by level index, as the player's level number minus one.
    std::set<std::string> seen;
    // `seen` serves this list and the day list together, so a day token that repeats a milestone
    // token is refused too.
    if (const Json* levels = r.Find("attribution", "levelMilestoneTokens")) {
        if (!levels->is_object()) {
            attribution =
                r.Fail("attribution.levelMilestoneTokens", "must be an object of level index to token");
        } else {
            for (int index : AttributionTracking::LevelMilestoneIndices()) {
                const std::string key = std::to_string(index);
                const std::string name = "attribution.levelMilestoneTokens." + key;
                std::string token;
                if (!levels->contains(key)) {
                    attribution = r.Fail(name, "missing");
                } else if (!r.Token(name, &(*levels)[key], 6, 0, LowerOrDigit, kEventToken, &token)) {
                    attribution = false;
                } else if (!seen.insert(token).second) {
                    attribution = r.Fail(name, "\"" + token + "\" is used twice");
                }
                // Pushed even when it is missing or wrong (then empty), so that position n still
                // belongs to the n-th milestone index.
                c.levelMilestoneTokens.push_back(token);
            }
            // The second pass goes the other way and refuses keys that match no milestone, such as
            // a mistyped level. The match is by text, so a number written with a leading zero does
            // not count.
            for (const auto& [key, value] : levels->items()) {
                (void)value;
                bool known = false;
                for (int index : AttributionTracking::LevelMilestoneIndices())
                    known |= key == std::to_string(index);
                if (!known)
                    attribution =
                        r.Fail("attribution.levelMilestoneTokens." + key, "no milestone at this level index");
            }
        }
    } else {
        attribution = false;
    }
    if (const Json* days = r.Find("attribution", "dayPlayTokens")) {
        // The size is settled first, which keeps the indexing from 0 to 7 below within the list.
        if (!days->is_array() || days->size() != 8) {
            attribution = r.Fail("attribution.dayPlayTokens", "must be a list of 8 tokens, days 0 to 7");
        } else {
            for (size_t d = 0; d < 8; ++d) {
                const std::string name = "attribution.dayPlayTokens[" + std::to_string(d) + "]";
                std::string token;
                if (!r.Token(name, &(*days)[d], 6, 0, LowerOrDigit, kEventToken, &token))
                    attribution = false;
                else if (!seen.insert(token).second)
                    attribution = r.Fail(name, "\"" + token + "\" is used twice");
                c.dayPlayTokens.push_back(token);
            }
        }
    } else {
        attribution = false;
    }
    // Tokens that passed stay filled in even when another one failed, so this flag, not a filled
    // field, tells whether attribution is usable.
    c.attributionOn = attribution;

    bool adverts = r.Token("adverts.sdkKey", r.Find("adverts", "sdkKey"), 86, 0, LetterOrDigit,
                           "86 letters and digits", &c.adSdkKey);
    const char* unitForm = "16 lower-case hexadecimal digits";
    adverts &= r.Token("adverts.bannerAdUnitId", r.Find("adverts", "bannerAdUnitId"), 16, 0, LowerHex,
                       unitForm, &c.bannerAdUnitId);
    adverts &= r.Token("adverts.interstitialAdUnitId", r.Find("adverts", "interstitialAdUnitId"), 16, 0,
                       LowerHex, unitForm, &c.interstitialAdUnitId);
    adverts &= r.Token("adverts.rewardedAdUnitId", r.Find("adverts", "rewardedAdUnitId"), 16, 0, LowerHex,
                       unitForm, &c.rewardedAdUnitId);
    c.advertsOn = adverts;

    c.leaderboardOn = r.Token(
        "leaderboard.id", r.Find("leaderboard", "id"), 18, 0,
        [](char ch) { return LetterOrDigit(ch) || ch == '-' || ch == '_'; },
        "18 letters, digits, \"-\" and \"_\"", &c.leaderboardId);

    // A wrong address is dropped: that service has nowhere to go, the rest carry on.
    r.Url("analytics", "endpoint", {"http", "https"}, &c.analyticsEndpoint);
    r.Url("remoteConfig", "url", {"http", "https", "file"}, &c.remoteConfigUrl);
    r.Url("projectPage", "url", {"http", "https"}, &c.projectPageUrl);
    r.Url("server", "url", {"http", "https"}, &c.serverUrl);
    // Runs after the single addresses are read, because it fills only those still empty.
    c.UseServer(c.serverUrl);
    return c;
}

// May be called again with another server: the two flags mark addresses that came from a server,
// so these are rewritten while addresses named in the file stay. Trailing slashes are cut first,
// so that joining the paths does not give a double slash.
void ServicesConfig::UseServer(const std::string& url) {
    std::string base = url;
    while (!base.empty() && base.back() == '/') base.pop_back();
    serverUrl = base;
    if (base.empty()) return;
    // The studio's server answers all three; an address named on its own still wins.
    if (analyticsEndpoint.empty() || analyticsFromServer) {
        analyticsEndpoint = base + "/v1/events";
        analyticsFromServer = true;
    }
    if (remoteConfigUrl.empty() || remoteConfigFromServer) {
        remoteConfigUrl = base + "/v1/config";
        remoteConfigFromServer = true;
    }
}

// Loads the default file only if nothing is set yet. A failed load fills the slot too, with its
// services off, so the file is not read again on each call.
const ServicesConfig& ServicesConfig::Active() {
    std::optional<ServicesConfig>& slot = ActiveSlot();
    if (!slot) slot = Load(std::filesystem::path(QUILLOW_DEFAULT_ASSETS_DIR) / "services.json");
    return *slot;
}

// Copies the configuration into the slot. A reference obtained earlier from Active refers to that
// same slot and shows the new values.
void ServicesConfig::SetActive(const ServicesConfig& config) {
    ActiveSlot() = config;
}

}  // namespace quillow
