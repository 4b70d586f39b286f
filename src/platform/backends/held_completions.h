// HeldCompletions: how a recording backend decides when its completions arrive. Each one is
// handed to the main loop as a real service would; with `hold` set it waits until the test
// releases it, so a test can put any delay or order between a request and its answer.
#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

#include "platform/engine/main_thread_queue.h"

namespace quillow {

class HeldCompletions {
public:
    bool hold = false;  // false: each completion is posted at once (it runs on the next drain)

    void Complete(std::function<void()> completion) {
        if (hold)
            held_.push_back(std::move(completion));
        else
            MainThreadQueue::Post(std::move(completion));
    }
    size_t held() const { return held_.size(); }
    // Posts the oldest held completion; false when none is held.
    bool ReleaseNext() {
        if (held_.empty()) return false;
        MainThreadQueue::Post(std::move(held_.front()));
        held_.pop_front();
        return true;
    }
    int ReleaseAll() {
        int n = 0;
        while (ReleaseNext()) ++n;
        return n;
    }

private:
    std::deque<std::function<void()>> held_;
};

}  // namespace quillow
