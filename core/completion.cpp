// The completion handshake between a request's worker and the UI thread.
#include "core/completion.h"

#include <utility>

namespace routerdesk {

void Completion::markDone() {
    done_.store(true, std::memory_order_release);
    std::lock_guard lock(mutex_);
    // Called under the lock so that clearWakeUp() returning guarantees no call is in flight.
    if (wake_) {
        wake_();
    }
}

bool Completion::isDone() const {
    // Lock-free: a waiter polls this and must not contend with the worker finishing.
    return done_.load(std::memory_order_acquire);
}

void Completion::setWakeUp(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    if (done_) {
        wake();
        return;
    }
    wake_ = std::move(wake);
}

void Completion::clearWakeUp() {
    std::lock_guard lock(mutex_);
    wake_ = nullptr;
}

}  // namespace routerdesk
