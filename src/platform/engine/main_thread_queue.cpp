/*
 * Carries closures from any thread to the one that calls Drain. Post appends under the mutex and
 * then calls a copy of the waker; Drain takes the whole list and runs it. Both release the mutex
 * before calling foreign code, so a work item may itself call Post.
 */
#include "platform/engine/main_thread_queue.h"

#include <mutex>
#include <vector>

#include "platform/engine/log.h"

namespace quillow {

namespace {
std::mutex& QueueMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& Queue() {
    static std::vector<std::function<void()>> q;
    return q;
}
std::function<void()>& Waker() {
    static std::function<void()> w;
    return w;
}
}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
    if (!work) return;
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(QueueMutex());
        Queue().push_back(std::move(work));
        wake = Waker();
    }
    if (wake) wake();
}

void MainThreadQueue::SetWaker(std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(QueueMutex());
    Waker() = std::move(wake);
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(QueueMutex());
        if (Queue().empty()) return;
        // Items run from the local batch, so a Post made by one of them cannot disturb the loop
        // below.
        batch.swap(Queue());
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (const std::exception& e) {
            LogError(std::string("Main-loop work failed: ") + e.what());
        } catch (...) {
            LogError("Main-loop work failed");
        }
    }
}

size_t MainThreadQueue::PendingCount() {
    std::lock_guard<std::mutex> lock(QueueMutex());
    return Queue().size();
}

// Drops only queued work; a batch that Drain has already taken still runs.
void MainThreadQueue::Clear() {
    std::lock_guard<std::mutex> lock(QueueMutex());
    Queue().clear();
}

}  // namespace quillow
