// IAnalytics: the analytics service: named events with numeric or text parameters, and the
// service's predefined login event. A failing service throws from the call. LocalAnalytics
// writes each event to the log; OutboxAnalytics keeps each in the data folder's outbox (sent on
// when an endpoint is set); RecordingAnalytics keeps them and fails when told. Main loop only.
#pragma once
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quillow {

struct AnalyticsParam {
    std::string name;
    std::variant<double, std::string> value;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParam> params;  // in the order given
};

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void LogEvent(const AnalyticsEvent& event) = 0;
    virtual void LogLogin() = 0;

    static IAnalytics& Default();
    static void SetDefault(IAnalytics* service);  // nullptr: back to LocalAnalytics

private:
    static inline IAnalytics* default_ = nullptr;
};

// No analytics server here: one log line per event, its parameters in order.
class LocalAnalytics final : public IAnalytics {
public:
    void LogEvent(const AnalyticsEvent& event) override;
    void LogLogin() override;
};

class EventOutbox;

// The desktop backend: each event one "analytics" row of the outbox (the login as "login"),
// its parameters a JSON object in the order given; each is also logged.
class OutboxAnalytics final : public IAnalytics {
public:
    explicit OutboxAnalytics(EventOutbox& outbox) : outbox_(outbox) {}
    void LogEvent(const AnalyticsEvent& event) override;
    void LogLogin() override;

private:
    EventOutbox& outbox_;
};

class RecordingAnalytics final : public IAnalytics {
public:
    void LogEvent(const AnalyticsEvent& event) override {
        FailIfTold();
        events.push_back(event);
    }
    void LogLogin() override {
        FailIfTold();
        ++logins;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.name);
        return out;
    }

    std::vector<AnalyticsEvent> events;
    int logins = 0;
    std::string failWith;  // when set, every call throws std::runtime_error(failWith) and keeps nothing

private:
    void FailIfTold() const {
        if (!failWith.empty()) throw std::runtime_error(failWith);
    }
};

// The line LocalAnalytics logs: "Analytics event NAME" and " (p=1.5, q=text)" when it has parameters.
std::string DescribeAnalyticsEvent(const AnalyticsEvent& event);

}  // namespace quillow
