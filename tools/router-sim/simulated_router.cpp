// A simulated TL-WR745N on loopback, for the executable and for tests that start one in-process.
#include "tools/router-sim/simulated_router.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "tools/router-sim/http_server.h"
#include "tools/router-sim/response_shaping.h"
#include "tools/router-sim/router_site.h"
#include "tools/router-sim/sim_control.h"

namespace routerdesk::sim {
namespace {

// Set on the connection's own thread when its answer asked for a restart, so that the restart
// begins only once that answer has left.
thread_local bool t_restartAsked = false;

}  // namespace

struct SimulatedRouter::Impl {
    explicit Impl(SimOptions o)
        : options(std::move(o)),
          model(options.initialState, options.timings, Clock::now()),
          misbehaviour(options.misbehaviour),
          server(std::make_unique<HttpServer>(hooks())) {}

    HttpHooks hooks() {
        return HttpHooks{
            [this](const RequestHead& head) {
                log.record({std::chrono::system_clock::now(), head});
            },
            [this] { return beforeAnswer(); },
            [this](const SiteRequest& request) { return answer(request); },
            [this] { connectionClosed(); },
        };
    }

    void connectionClosed() {
        if (!t_restartAsked) {
            return;
        }
        t_restartAsked = false;
        const std::lock_guard lock(mutex);
        if (stopping) {
            restarting = false;
            return;
        }
        if (restartThread.joinable()) {
            restartThread.join();  // the last restart's, which has finished
        }
        restartThread = std::thread([this] { restart(); });
    }

    // The router goes away (its port refuses connections), then comes back as from power-on:
    // the settings kept, the clocks at 0, the WAN link dialled as at the first start.
    void restart() {
        server->stop();
        {
            std::unique_lock lock(mutex);
            stopped.wait_for(lock, options.rebootDuration, [this] { return stopping; });
            if (stopping) {
                restarting = false;
                return;
            }
            const TimePoint now = Clock::now();
            RouterState state = model.stateAt(now);
            state.systemUptime = std::chrono::seconds{0};
            state.onlineTime = std::chrono::seconds{0};
            state.wanLink = options.initialState.wanLink;
            state.rebootPending = false;
            model.replaceState(state, now);
        }
        auto fresh = std::make_unique<HttpServer>(hooks());
        // A port taken meanwhile leaves the router away, as a router that does not boot.
        if (fresh->start(options.address, port)) {
            server = std::move(fresh);
        }
        const std::lock_guard lock(mutex);
        restarting = false;
    }

    AnswerPlan beforeAnswer() {
        std::unique_lock lock(mutex);
        const unsigned long number = ++answered;
        const Misbehaviour now = misbehaviour;
        if (now.delay.count() > 0) {
            stopped.wait_for(lock, now.delay, [this] { return stopping; });
        }
        if (stopping || (now.dropEvery > 0 && number % now.dropEvery == 0)) {
            return {Disposition::drop};
        }
        if (now.silent) {
            return {Disposition::silent};
        }
        if (now.garbageBytes > 0) {
            return {Disposition::garbage, now.drip, now.garbageBytes};
        }
        return {Disposition::answer, now.drip};
    }

    WireResponse answer(const SiteRequest& request) {
        WireResponse wire;
        if (isControlTarget(request.target)) {
            // The test's hand on the router, not the router: no login, no misbehaviour.
            const std::lock_guard lock(mutex);
            wire.response = answerControl(model, request.target, Clock::now());
            return wire;
        }
        BodyShape shape;
        {
            const std::lock_guard lock(mutex);
            const SiteRules rules{.account = options.account,
                                  .password = options.password,
                                  .refuseLogin = misbehaviour.refuseLogin,
                                  .redirectTo = misbehaviour.redirectTo,
                                  .oneLineArrays = misbehaviour.oneLineArrays,
                                  .noAuthority = misbehaviour.noAuthority,
                                  .status = misbehaviour.status,
                                  .english401 = misbehaviour.english401,
                                  .dialect = options.dialect};
            wire.response = answerRequest(model, rules, request, Clock::now());
            if (wire.response.restarts && !restarting && !stopping) {
                restarting = true;
                t_restartAsked = true;
            }
            wire.chunked = misbehaviour.chunked;
            wire.truncateAt = misbehaviour.truncateAt;
            shape = {misbehaviour.utf8, misbehaviour.hugeBytes, misbehaviour.encoding,
                     misbehaviour.extraPieces};
        }
        shapeResponse(wire.response, shape);
        return wire;
    }

    SimOptions options;
    mutable std::mutex mutex;  // guards everything below that requests read or change
    RouterModel model;
    Misbehaviour misbehaviour;
    unsigned long answered = 0;
    bool stopping = false;
    bool restarting = false;  // from the reboot request's answer until the router is back
    std::condition_variable stopped;
    // Only the restart thread replaces the server; stop() joins it before it stops the server.
    std::thread restartThread;

    RequestLog log{options.keptRequests};
    std::uint16_t port = 0;
    // Last, so that it stops before the state its workers use goes away.
    std::unique_ptr<HttpServer> server;
};

SimulatedRouter::SimulatedRouter(SimOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

SimulatedRouter::~SimulatedRouter() {
    stop();
}

bool SimulatedRouter::start() {
    Impl& impl = *impl_;
    if (impl.port != 0) {
        return false;
    }
    if (!impl.options.logPath.empty() && !impl.log.openFile(impl.options.logPath)) {
        return false;
    }
    {
        // The clocks of the state start with the router, not with the object.
        const std::lock_guard lock(impl.mutex);
        impl.model.replaceState(impl.options.initialState, Clock::now());
    }
    const std::optional<std::uint16_t> port =
        impl.server->start(impl.options.address, impl.options.port);
    if (!port) {
        return false;
    }
    impl.port = *port;
    return true;
}

void SimulatedRouter::stop() {
    std::thread restart;
    {
        const std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
        restart = std::move(impl_->restartThread);
    }
    impl_->stopped.notify_all();
    if (restart.joinable()) {
        restart.join();
    }
    impl_->server->stop();
}

std::uint16_t SimulatedRouter::port() const {
    return impl_->port;
}

std::string SimulatedRouter::url() const {
    const std::string& address = impl_->options.address;
    const bool v6 = address.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + address + "]" : address) + ":" + std::to_string(impl_->port);
}

RouterState SimulatedRouter::state() const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->model.stateAt(Clock::now());
}

void SimulatedRouter::setState(const RouterState& state) {
    const std::lock_guard lock(impl_->mutex);
    impl_->model.replaceState(state, Clock::now());
}

void SimulatedRouter::updateState(const std::function<void(RouterState&)>& change) {
    const std::lock_guard lock(impl_->mutex);
    const TimePoint now = Clock::now();
    RouterState state = impl_->model.stateAt(now);
    change(state);
    impl_->model.replaceState(state, now);
}

Misbehaviour SimulatedRouter::misbehaviour() const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->misbehaviour;
}

void SimulatedRouter::setMisbehaviour(const Misbehaviour& misbehaviour) {
    const std::lock_guard lock(impl_->mutex);
    impl_->misbehaviour = misbehaviour;
    impl_->answered = 0;
}

std::vector<LoggedRequest> SimulatedRouter::requests() const {
    return impl_->log.entries();
}

}  // namespace routerdesk::sim
