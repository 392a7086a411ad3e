// The platforms' parked worker threads, behind the Workers seam (platform/workers.h).
#pragma once

#include <functional>

namespace routerdesk {

// Runs `job` on a parked worker thread that has finished its last job when one is free (workers
// wait a few seconds for the next one), else on a new one that nobody joins. One job per thread
// at a time. False when no thread could be started (then `job` does not run). Implemented by
// each platform.
bool startParkedWorker(std::function<void()> job);

}  // namespace routerdesk
