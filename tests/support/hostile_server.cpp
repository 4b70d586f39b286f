/*
 * Plays a misbehaving HTTP server on a loopback port. The constructor has the socket listening
 * before it starts the accepting thread, which gives each connection its own thread running Serve.
 * The threads wait with a time limit and look at stop_ in between, so the destructor can set that
 * flag and join them. The counters are atomic because a test reads them while those threads run.
 */
#include "support/hostile_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace quillow::test {

namespace {

constexpr long long kHugeBody = 100LL * 1024 * 1024;

// Waits up to `ms` for `events` on `fd`; false when the server stops or the wait fails.
bool Ready(int fd, short events, int ms, const std::atomic<bool>& stop) {
    // A hang-up alone still counts as ready, so the caller's recv gets to see the closed
    // connection.
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, ms);
    return !stop && n > 0 && !(p.revents & (POLLERR | POLLNVAL));
}

}  // namespace

HostileServer::HostileServer(Mode mode) : mode_(mode) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the system picks a free one; getsockname then reads it back for Url.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 16);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] {
        while (!stop_) {
            if (!Ready(listener_, POLLIN, 20, stop_)) continue;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ++connections_;
            std::lock_guard lock(mutex_);
            served_.emplace_back([this, fd] { Serve(fd); });
        }
    });
}

HostileServer::~HostileServer() {
    stop_ = true;
    // The acceptor goes first: it alone adds to served_, so the loop below walks a list that no
    // longer grows.
    acceptor_.join();
    for (std::thread& t : served_) t.join();
    ::close(listener_);
}

std::string HostileServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HostileServer::Serve(int fd) {
    // The request is read (whatever arrives first), so the client is waiting for its answer.
    char buf[4096];
    // The wait isn't cut short by stop_, so a client that sends nothing can hold up destruction
    // for 2 seconds.
    if (Ready(fd, POLLIN, 2000, stop_)) ::recv(fd, buf, sizeof buf, 0);
    auto send = [&](const char* data, size_t n) {
        if (!Ready(fd, POLLOUT, 50, stop_)) return stop_ ? -1L : 0L;
        // Without MSG_NOSIGNAL, writing to a client that has gone would raise SIGPIPE and end the
        // test program.
        const ssize_t sent = ::send(fd, data, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) bytesSent_ += sent;
        return sent < 0 && errno != EAGAIN ? -1L : long(sent);
    };
    switch (mode_) {
        case Mode::TrickleHeaders: {
            const std::string start = "HTTP/1.1 200 OK\r\n";
            if (send(start.data(), start.size()) < 0) break;
            const std::string line = "X-Slow: a\r\n";
            for (size_t i = 0; !stop_; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                // The 11 bytes of the line repeat, about 110 ms a round, and the empty line that
                // ends the headers never comes.
                if (send(&line[i % line.size()], 1) < 0) break;
            }
            break;
        }
        case Mode::Silent:
            while (!stop_) {
                // Only the client's going away ends it.
                if (Ready(fd, POLLIN, 20, stop_) && ::recv(fd, buf, sizeof buf, 0) <= 0) break;
            }
            break;
        case Mode::HugeBody: {
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                     std::to_string(kHugeBody) + "\r\n\r\n";
            if (send(head.data(), head.size()) < 0) break;
            const std::string chunk(64 * 1024, ' ');
            // Taken whole, the chunks number 1600 (104857600 / 65536). A partial send lowers
            // `left` by what was taken, and 0 means try again.
            for (long long left = kHugeBody; left > 0 && !stop_;) {
                const long n = send(chunk.data(), size_t(std::min<long long>(left, long(chunk.size()))));
                if (n < 0) break;
                left -= n;
            }
            break;
        }
    }
    ::close(fd);
}

}  // namespace quillow::test
