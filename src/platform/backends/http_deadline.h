// RunWithDeadline: one cpp-httplib request under a single time limit for connecting, the
// answer's headers and its body, which its caller can also give up at once (the game quits).
// The request runs on a thread of its own that owns all it touches, so a request given up on
// may outlive its caller; its socket is then shut down until it ends. Called from the remote
// configuration's fetch worker and the outbox's sender.
#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace quillow {

enum class HttpEnd { Answered, TimedOut, Cancelled };

// Runs `request(*client)` and returns once it returned (Answered), when `deadline` has passed,
// or soon after `*cancel` turns true. `request` must hold what it writes by shared_ptr and the
// caller may read it only after Answered: a request given up on keeps running for a while.
HttpEnd RunWithDeadline(std::shared_ptr<httplib::Client> client,
                        std::function<void(httplib::Client&)> request,
                        std::chrono::steady_clock::time_point deadline,
                        std::shared_ptr<const std::atomic<bool>> cancel);

// Certificates of an HTTPS server are always verified. By default against the system's
// authorities; with a CA file set (the app takes $QUILLOW_SERVER_CA), against the certificates
// in that PEM file instead, so a studio server with a private certificate can be trusted.
void SetTrustedCaFile(std::string pemFile);
const std::string& TrustedCaFile();
// Turns verification on for `client` with the trusted authorities above.
void VerifyServerCertificates(httplib::Client& client);
// A client of `origin` ("https://host:port") that verifies certificates as above, follows no
// redirect (what it sends goes to the named server only), and gives connecting, sending and
// reading `timeoutSeconds` each.
std::shared_ptr<httplib::Client> MakeServerClient(const std::string& origin, double timeoutSeconds);

}  // namespace quillow
