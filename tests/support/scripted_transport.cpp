// The scripted transport of the tests.
#include "tests/support/scripted_transport.h"
#include "tests/support/pause.h"

#include <thread>

namespace routerdesk::testing {

// Only received, status and body are set, so the result stands for a router that took the request
// and answered it.
HttpResponse answeredResponse(int status, std::string body) {
    HttpResponse response;
    response.received = true;
    response.status = status;
    response.body = std::move(body);
    return response;
}

// The request is recorded and the delay read under the lock, but the wait happens after the lock
// is released, so other threads can script answers or read requests() meanwhile. The request
// already shows in requests() while it waits.
HttpResponse ScriptedTransport::get(const HttpRequest& request) {
    std::chrono::milliseconds delay{};
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        delay = delay_;
    }
    pauseFor(delay);
    // The lock is taken again for the lookup, so an answer scripted during the delay is the one
    // returned. A target with no entry yields a response whose failure is refused.
    std::lock_guard lock(mutex_);
    // A hop after a redirect is known by the absolute URL it goes to.
    const auto it = answers_.find(request.location.empty() ? request.target : request.location);
    if (it == answers_.end()) {
        HttpResponse refused;
        refused.failure = TransportFailure::refused;
        return refused;
    }
    return it->second;
}

// Adds a text/html content type to a received response and hands it to the table overload, which
// does the locking.
void ScriptedTransport::answer(const std::string& target, std::string body, int status) {
    HttpResponse response;
    response.received = true;
    response.status = status;
    response.body = std::move(body);
    response.contentType = "text/html";
    answer(target, std::move(response));
}

// A later answer for the same target replaces the earlier one.
void ScriptedTransport::answer(const std::string& target, HttpResponse response) {
    std::lock_guard lock(mutex_);
    answers_[target] = std::move(response);
}

// The stored response has only its failure set, so get returns this reason instead of the refused
// one it gives for a missing entry.
void ScriptedTransport::fail(const std::string& target, TransportFailure why) {
    HttpResponse response;
    response.failure = why;
    answer(target, std::move(response));
}

void ScriptedTransport::setDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    delay_ = delay;
}

std::vector<HttpRequest> ScriptedTransport::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Lists targets in the order the requests arrived, not the redirect locations that get looks up.
std::vector<std::string> ScriptedTransport::targets() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const HttpRequest& request : requests_) {
        out.push_back(request.target);
    }
    return out;
}

}  // namespace routerdesk::testing
