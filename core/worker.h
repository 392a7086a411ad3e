// Starting a router request's worker thread, implemented by each platform.
#pragma once

#include <functional>

namespace routerdesk {

// Runs `job` on a worker thread that nobody joins: a parked worker that has finished its last
// job when one is free (workers wait a few seconds for the next one), else a new one. One job
// per thread at a time. False when no thread could be started (then `job` does not run).
bool startDetachedWorker(std::function<void()> job);

}  // namespace routerdesk
