#include "platform/backends/http_deadline.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace quillow {

namespace {

// How soon a cancel is noticed, and how often a given-up request's socket is shut down again.
constexpr auto kPoll = std::chrono::milliseconds(20);

struct Call {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

}  // namespace

HttpEnd RunWithDeadline(std::shared_ptr<httplib::Client> client,
                        std::function<void(httplib::Client&)> request,
                        std::chrono::steady_clock::time_point deadline,
                        std::shared_ptr<const std::atomic<bool>> cancel) {
    auto call = std::make_shared<Call>();
    std::thread([client, call, request = std::move(request)] {
        request(*client);
        std::lock_guard lock(call->mutex);
        call->done = true;
        call->ended.notify_all();
    }).detach();

    HttpEnd end = HttpEnd::Answered;
    {
        std::unique_lock lock(call->mutex);
        for (;;) {
            if (call->done) return HttpEnd::Answered;
            const auto now = std::chrono::steady_clock::now();
            if (cancel && *cancel) {
                end = HttpEnd::Cancelled;
                break;
            }
            if (now >= deadline) {
                end = HttpEnd::TimedOut;
                break;
            }
            call->ended.wait_until(lock, std::min(deadline, now + kPoll));
        }
    }
    // The client's own timeouts count per read, so a server trickling bytes would keep the
    // request alive: its socket is shut down, again until the request notices (a stop that
    // comes before the connection is made has nothing to shut).
    std::thread([client, call] {
        for (;;) {
            {
                std::lock_guard lock(call->mutex);
                if (call->done) return;
            }
            client->stop();
            std::this_thread::sleep_for(kPoll);
        }
    }).detach();
    return end;
}

namespace {
std::string& CaFile() {
    static std::string file;
    return file;
}
}  // namespace

void SetTrustedCaFile(std::string pemFile) {
    CaFile() = std::move(pemFile);
}

const std::string& TrustedCaFile() {
    return CaFile();
}

void VerifyServerCertificates(httplib::Client& client) {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    client.enable_server_certificate_verification(true);
    if (!CaFile().empty()) client.set_ca_cert_path(CaFile().c_str());
#else
    (void)client;
#endif
}

std::shared_ptr<httplib::Client> MakeServerClient(const std::string& origin, double timeoutSeconds) {
    auto client = std::make_shared<httplib::Client>(origin);
    VerifyServerCertificates(*client);
    const auto timeout =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(timeoutSeconds));
    client->set_connection_timeout(timeout);
    client->set_read_timeout(timeout);
    client->set_write_timeout(timeout);
    client->set_follow_location(false);
    return client;
}

}  // namespace quillow
