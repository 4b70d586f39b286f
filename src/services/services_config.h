// ServicesConfig: the maker's account values for the outside services, read from
// assets/services.json (tokens, ad unit ids, leaderboard id, server addresses), so that none is
// written in code. Loaded by the app once at start and made Active(); every key is checked for
// its form, and a wrong one is reported by name and turns only its own service off.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace quillow {

struct ServicesConfig {
    // Attribution: app token of 12 lower-case letters and digits; event tokens of six.
    std::string attributionAppToken;
    std::vector<std::string> levelMilestoneTokens;  // one per AttributionTracking::LevelMilestoneIndices()
    std::vector<std::string> dayPlayTokens;         // days 0 to 7
    std::string tutorialDoneToken;
    std::string adRevenueSource;  // the ad mediation platform as a revenue source: short lower-case

    // Adverts: the SDK key (86 letters and digits) and three ad units of 16 lower-case hex digits.
    std::string adSdkKey;
    std::string bannerAdUnitId;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;

    // Leaderboard: 18 letters, digits, "-" and "_".
    std::string leaderboardId;

    // Addresses; empty when the studio has none (nothing is fetched from or sent to it).
    std::string analyticsEndpoint;  // http(s):// URL the outbox posts to
    std::string remoteConfigUrl;    // http(s):// or file:// URL
    std::string projectPageUrl;     // http(s):// URL the review popup opens
    // The studio's quillow-server: the leaderboard, and the two addresses above when they are
    // empty. Empty: the leaderboard is this machine's own.
    std::string serverUrl;
    bool analyticsFromServer = false;
    bool remoteConfigFromServer = false;
    // Names the server (empty: none); fills the addresses the server answers for.
    void UseServer(const std::string& url);

    // Services whose values are all well formed; a wrong key turns its own service off.
    bool attributionOn = false;
    bool advertsOn = false;
    bool leaderboardOn = false;
    // One line per problem, each naming its key ("attribution.appToken: ...").
    std::vector<std::string> errors;

    // Reads a services file. A missing or unreadable file or a broken document gives one error
    // and every service off; it never throws.
    static ServicesConfig Load(const std::filesystem::path& file);

    // The values in force: the last SetActive, else the shipped assets' services.json.
    static const ServicesConfig& Active();
    static void SetActive(const ServicesConfig& config);
};

}  // namespace quillow
