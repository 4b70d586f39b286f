// IAttribution: the attribution service: started once with an app token and an environment,
// then events identified by their token, and advert revenue records. A failing service throws
// from the call. LocalAttribution logs each call; OutboxAttribution keeps each in the data
// folder's outbox (sent on when an endpoint is set); RecordingAttribution keeps them and fails
// when told. Main loop only.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace quillow {

enum class AttributionEnvironment { Sandbox, Production };

struct AttributionConfig {
    std::string appToken;
    AttributionEnvironment environment = AttributionEnvironment::Sandbox;
};

struct AdRevenueRecord {
    std::string source;  // the ad mediation platform's revenue source identifier
    double revenue = 0;
    std::string currency;
    std::string network;
    std::string adUnit;
    std::string placement;
};

class IAttribution {
public:
    virtual ~IAttribution() = default;
    virtual void Start(const AttributionConfig& config) = 0;
    virtual void TrackEvent(const std::string& token) = 0;
    virtual void TrackAdRevenue(const AdRevenueRecord& record) = 0;

    static IAttribution& Default();
    static void SetDefault(IAttribution* service);  // nullptr: back to LocalAttribution

private:
    static inline IAttribution* default_ = nullptr;
};

// No attribution server here: each call is one log line (the app token is not written out).
class LocalAttribution final : public IAttribution {
public:
    void Start(const AttributionConfig& config) override;
    void TrackEvent(const std::string& token) override;
    void TrackAdRevenue(const AdRevenueRecord& record) override;
};

class EventOutbox;

// The desktop backend: the start, each event (a row named by its token) and each
// revenue record ("ad_revenue") are "attribution" rows of the outbox; the app token and the
// environment travel with every batch sent, not in the rows.
class OutboxAttribution final : public IAttribution {
public:
    explicit OutboxAttribution(EventOutbox& outbox) : outbox_(outbox) {}
    void Start(const AttributionConfig& config) override;
    void TrackEvent(const std::string& token) override;
    void TrackAdRevenue(const AdRevenueRecord& record) override;

private:
    EventOutbox& outbox_;
};

class RecordingAttribution final : public IAttribution {
public:
    void Start(const AttributionConfig& config) override {
        FailIfTold();
        starts.push_back(config);
    }
    void TrackEvent(const std::string& token) override {
        FailIfTold();
        events.push_back(token);
    }
    void TrackAdRevenue(const AdRevenueRecord& record) override {
        FailIfTold();
        revenues.push_back(record);
    }

    std::vector<AttributionConfig> starts;
    std::vector<std::string> events;  // tokens, in order
    std::vector<AdRevenueRecord> revenues;
    std::string failWith;  // when set, every call throws std::runtime_error(failWith) and keeps nothing

private:
    void FailIfTold() const {
        if (!failWith.empty()) throw std::runtime_error(failWith);
    }
};

}  // namespace quillow
