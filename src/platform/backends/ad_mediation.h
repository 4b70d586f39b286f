// IAdMediation: the ad mediation service: a banner, interstitial and rewarded adverts (load,
// readiness, show), the information of a loaded advert, and the notifications of each format.
// Notifications reach the one listener on the main loop, however the backend receives them;
// every call is made from the main loop. LocalAdMediation stands in on a machine without an
// advert network; RecordingAdMediation lets a test set readiness and deliver each notification.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillow {

enum class AdFormat { Banner, Interstitial, Rewarded };
// The service's text for a format, as advert information and revenue reports carry it.
const char* AdFormatName(AdFormat format);

// What the service knows of the advert loaded (or shown) in an ad unit.
struct AdInfo {
    std::string adUnitId;
    std::string format;  // AdFormatName
    std::string networkName;
    std::string placement;
    double revenue = 0;  // US dollars
};

struct AdReward {
    std::string label;
    int amount = 0;
};

enum class AdEventKind {
    SdkInitialized,
    Loaded,
    LoadFailed,
    Displayed,
    DisplayFailed,
    Clicked,
    Hidden,  // the player closed the advert
    RevenuePaid,
    RewardReceived,
    Expanded,  // banner only
    Collapsed  // banner only
};

struct AdEvent {
    AdEventKind kind = AdEventKind::Loaded;
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    AdInfo info;
    AdReward reward;    // RewardReceived only
    std::string error;  // LoadFailed and DisplayFailed only
};

// A notification about the advert of `adUnitId`, its info carrying the unit, the format and
// the network that served it.
AdEvent MakeAdEvent(AdEventKind kind, AdFormat format, const std::string& adUnitId,
                    const std::string& networkName = {});

enum class BannerPosition { TopCenter, BottomCenter };

struct AdColor {
    float r = 0, g = 0, b = 0, a = 0;
};

class IAdMediation {
public:
    using Listener = std::function<void(const AdEvent&)>;

    virtual ~IAdMediation() = default;

    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    // Reports SdkInitialized when ready; adverts may be asked for before that.
    virtual void Initialize() = 0;

    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, AdColor color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;

    // Interstitial and rewarded adverts. Load reports Loaded or LoadFailed; a shown advert is
    // used up, so the next one is loaded again.
    virtual void Load(AdFormat format, const std::string& adUnitId) = 0;
    virtual bool IsReady(AdFormat format, const std::string& adUnitId) = 0;
    virtual void Show(AdFormat format, const std::string& adUnitId) = 0;
    // The advert loaded in adUnitId (an empty record when none is).
    virtual AdInfo GetAdInfo(const std::string& adUnitId) = 0;

    // One listener at a time; an empty one also drops notifications already on their way.
    void SetListener(Listener listener) { *listener_ = std::move(listener); }

    static IAdMediation& Default();
    static void SetDefault(IAdMediation* service);  // nullptr: back to LocalAdMediation

protected:
    // Hands the event to the main loop, where the listener of that moment receives it.
    // Callable from any thread; events posted after the backend is gone are dropped.
    void Notify(AdEvent event);

private:
    std::shared_ptr<Listener> listener_ = std::make_shared<Listener>();
    static inline IAdMediation* default_ = nullptr;
};

// A desktop has no advert network: the banner and interstitials find no fill, while a rewarded
// advert loads at once and, shown, completes at once with its reward, so whatever a caller
// gives for watching one stays reachable. Logs once per Initialize.
class LocalAdMediation final : public IAdMediation {
public:
    void SetSdkKey(const std::string&) override {}
    void SetUserId(const std::string&) override {}
    void Initialize() override;
    void CreateBanner(const std::string&, BannerPosition) override {}
    void SetBannerExtraParameter(const std::string&, const std::string&, const std::string&) override {}
    void SetBannerBackgroundColor(const std::string&, AdColor) override {}
    void ShowBanner(const std::string& adUnitId) override;
    void Load(AdFormat format, const std::string& adUnitId) override;
    bool IsReady(AdFormat format, const std::string& adUnitId) override;
    void Show(AdFormat format, const std::string& adUnitId) override;
    AdInfo GetAdInfo(const std::string& adUnitId) override;

private:
    bool rewardedLoaded_ = false;
    std::string rewardedUnit_;
};

// Keeps every call; readiness per format is the test's to set (none at first), and Deliver
// hands any notification to the main loop when the test chooses.
class RecordingAdMediation final : public IAdMediation {
public:
    enum class Op {
        SetSdkKey,
        SetUserId,
        Initialize,
        CreateBanner,
        SetBannerExtraParameter,
        SetBannerBackgroundColor,
        ShowBanner,
        Load,
        IsReady,
        Show,
        GetAdInfo
    };
    struct Call {
        Op op;
        AdFormat format;
        std::string adUnitId;
        std::string detail;  // the key, user id, parameter or colour given
    };

    void SetSdkKey(const std::string& key) override { Record(Op::SetSdkKey, AdFormat::Banner, "", key); }
    void SetUserId(const std::string& id) override { Record(Op::SetUserId, AdFormat::Banner, "", id); }
    void Initialize() override { Record(Op::Initialize, AdFormat::Banner, ""); }
    void CreateBanner(const std::string& unit, BannerPosition p) override {
        Record(Op::CreateBanner, AdFormat::Banner, unit, p == BannerPosition::TopCenter ? "top" : "bottom");
    }
    void SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                 const std::string& value) override {
        Record(Op::SetBannerExtraParameter, AdFormat::Banner, unit, key + "=" + value);
    }
    void SetBannerBackgroundColor(const std::string& unit, AdColor c) override {
        Record(Op::SetBannerBackgroundColor, AdFormat::Banner, unit,
               std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
                   std::to_string(c.a));
    }
    void ShowBanner(const std::string& unit) override { Record(Op::ShowBanner, AdFormat::Banner, unit); }
    void Load(AdFormat f, const std::string& unit) override { Record(Op::Load, f, unit); }
    bool IsReady(AdFormat f, const std::string& unit) override {
        Record(Op::IsReady, f, unit);
        return ready_[int(f)];
    }
    void Show(AdFormat f, const std::string& unit) override {
        Record(Op::Show, f, unit);
        ready_[int(f)] = false;
    }
    AdInfo GetAdInfo(const std::string& unit) override {
        Record(Op::GetAdInfo, AdFormat::Banner, unit);
        AdInfo i = info;
        i.adUnitId = unit;
        return i;
    }

    void SetReady(AdFormat format, bool ready) { ready_[int(format)] = ready; }
    // Posts the notification to the main loop, as the service would.
    void Deliver(AdEvent event) { Notify(std::move(event)); }
    void Deliver(AdEventKind kind, AdFormat format, const std::string& adUnitId = {}) {
        Notify(MakeAdEvent(kind, format, adUnitId));
    }
    // Every offer of an advert starts by asking whether one is ready.
    int ReadinessChecks(AdFormat format) const { return Count(Op::IsReady, format); }
    int Count(Op op, AdFormat format) const {
        int n = 0;
        for (const Call& c : calls) n += (c.op == op && c.format == format);
        return n;
    }

    AdInfo info;  // what GetAdInfo answers, with the asked ad unit filled in
    std::vector<Call> calls;

private:
    void Record(Op op, AdFormat f, const std::string& unit, std::string detail = {}) {
        calls.push_back(Call{op, f, unit, std::move(detail)});
    }
    bool ready_[3] = {false, false, false};
};

}  // namespace quillow
