// Worker threads for router requests: a run-time seam like the transport, so that a harness can
// hand the program its own.
#pragma once

#include <functional>
#include <memory>

namespace routerdesk {

class Workers {
  public:
    virtual ~Workers() = default;
    // Runs `job` on a worker thread that nobody joins: a parked worker that has finished its last
    // job when one is free (workers wait a few seconds for the next one), else a new one. One job
    // per thread at a time. False when no thread could be started (then `job` does not run).
    virtual bool start(std::function<void()> job) = 0;
};

// The platform's parked worker threads. Every call hands out the same process-wide pool: a
// parked thread serves whichever program context asks next.
std::shared_ptr<Workers> makeWorkers();

// For harnesses that measure or explore what a pass does with its pages rather than how it
// waits: the job runs at once, on the caller's thread.
class InlineWorkers final : public Workers {
  public:
    bool start(std::function<void()> job) override {
        job();
        return true;
    }
};

}  // namespace routerdesk
