// ReviewService: the in-app review service. A caller creates a ReviewManager, asks it for a
// review flow and, once that request has completed on the main loop, launches the flow with the
// information it returned. LocalReviewService logs and completes at once (a desktop has no store
// page); RecordingReviewService lets a test decide when and how each request completes.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"

namespace quillow {

// What a successful review-flow request returns, handed back unchanged to LaunchReviewFlow.
struct ReviewInfo {
    std::string token;
};

// The outcome of RequestReviewFlow: ok with info, or an error text.
struct ReviewRequestResult {
    bool ok = false;
    std::string error;
    ReviewInfo info;
};

// One review conversation. Completions always arrive later on the main loop.
class ReviewManager {
public:
    virtual ~ReviewManager() = default;
    virtual void RequestReviewFlow(std::function<void(const ReviewRequestResult&)> done) = 0;
    // The launch's outcome is not reported to the game; done (optional) only says it ended.
    virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done = {}) = 0;
};

class ReviewService {
public:
    virtual ~ReviewService() = default;
    virtual std::shared_ptr<ReviewManager> CreateManager() = 0;

    // The service the game uses when none was set: the local one unless replaced.
    static ReviewService& Default();
    static void SetDefault(ReviewService* service);  // nullptr: back to the local service

private:
    static inline ReviewService* default_ = nullptr;
};

// Logs each step and completes successfully on the next main-loop drain.
class LocalReviewService final : public ReviewService {
public:
    class Manager final : public ReviewManager {
    public:
        void RequestReviewFlow(std::function<void(const ReviewRequestResult&)> done) override {
            Log("Review: review flow requested");
            MainThreadQueue::Post([done = std::move(done)] {
                ReviewRequestResult r;
                r.ok = true;
                r.info.token = "local";
                if (done) done(r);
            });
        }
        void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done) override {
            Log("Review: review flow launched (" + info.token + ")");
            if (done) MainThreadQueue::Post(std::move(done));
        }
    };
    std::shared_ptr<ReviewManager> CreateManager() override { return std::make_shared<Manager>(); }
};

// Keeps every request and launch; the test completes requests with CompleteRequest.
class RecordingReviewService final : public ReviewService {
public:
    struct Pending {
        std::function<void(const ReviewRequestResult&)> done;
        bool completed = false;
    };
    class Manager final : public ReviewManager {
    public:
        explicit Manager(RecordingReviewService* owner) : owner_(owner) {}
        void RequestReviewFlow(std::function<void(const ReviewRequestResult&)> done) override {
            owner_->requests.push_back(Pending{std::move(done), false});
        }
        void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done) override {
            owner_->launches.push_back(info);
            if (done) done();
        }

    private:
        RecordingReviewService* owner_;
    };

    std::shared_ptr<ReviewManager> CreateManager() override {
        ++managersCreated;
        return std::make_shared<Manager>(this);
    }

    // Completes request index (in order of arrival) through the main-loop queue, as a real
    // service would; false when there is no such pending request.
    bool CompleteRequest(size_t index, ReviewRequestResult result) {
        if (index >= requests.size() || requests[index].completed) return false;
        requests[index].completed = true;
        MainThreadQueue::Post([done = requests[index].done, result = std::move(result)] {
            if (done) done(result);
        });
        return true;
    }

    int managersCreated = 0;
    std::vector<Pending> requests;
    std::vector<ReviewInfo> launches;
};

inline ReviewService& ReviewService::Default() {
    static LocalReviewService local;
    return default_ ? *default_ : local;
}
inline void ReviewService::SetDefault(ReviewService* service) {
    default_ = service;
}

}  // namespace quillow
