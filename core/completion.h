// The handshake between a router request's worker thread and the UI thread that waits for it.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>

namespace routerdesk {

// Finishing line of a background job, shared by the worker that crosses it and the UI
// thread that waits for it. Held by shared_ptr so that a worker outliving an abandoned wait
// still writes into live memory.
class Completion {
  public:
    // Worker side: marks the job done and wakes the waiter, if one is registered.
    void markDone();
    bool isDone() const;

    // UI side: `wake` is called once, from the worker thread, when the job ends (at once when it
    // has ended already). A waiter that stops waiting clears it first, so that `wake` never runs
    // after the waiter's resources are gone.
    void setWakeUp(std::function<void()> wake);
    void clearWakeUp();

  private:
    std::mutex mutex_;  // guards wake_, so that clearing it ends every call of it
    std::atomic<bool> done_{false};
    std::function<void()> wake_;
};

}  // namespace routerdesk
