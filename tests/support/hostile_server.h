// A loopback TCP server that answers HTTP the way a broken or hostile server does: headers one
// byte at a time without end, no answer at all, or a 100 MB body. Each connection is served on
// its own thread until the client goes away or the server is destroyed. Plain sockets, so
// that the headers themselves can be held back.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillow::test {

class HostileServer {
public:
    enum class Mode {
        TrickleHeaders,  // a status line, then header bytes every few milliseconds, for ever
        Silent,          // reads the request and never answers
        HugeBody,        // 200 with a 100 MB body sent as fast as the client takes it
    };
    explicit HostileServer(Mode mode);
    ~HostileServer();
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    std::string Url(const std::string& path = "/") const;
    int connections() const { return connections_; }
    long long bytesSent() const { return bytesSent_; }

private:
    void Serve(int fd);

    Mode mode_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::atomic<long long> bytesSent_{0};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> served_;
};

}  // namespace quillow::test
