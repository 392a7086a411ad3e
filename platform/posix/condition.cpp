// The timed condition on POSIX: the standard library's own.
#include "platform/condition.h"

#include <condition_variable>
#include <mutex>

namespace routerdesk {

// One mutex guards everything a waiter's `done` reads; the condition variable is only ever waited
// on and notified under it.
struct Condition::State {
    std::mutex mutex;
    std::condition_variable changed;
};

Condition::Condition() : state_(std::make_unique<State>()) {}
Condition::~Condition() = default;

// Notifying while still holding the lock means a waiter cannot check `done` between the change and
// the wake-up.
void Condition::change(const std::function<void()>& change) {
    const std::lock_guard lock(state_->mutex);
    change();
    state_->changed.notify_all();
}

// The predicate form rechecks `done` after every wake-up, spurious ones included, and returns its
// last answer; `done` runs with the mutex held, so calling change from it would deadlock.
bool Condition::waitFor(std::chrono::milliseconds limit, const std::function<bool()>& done) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, limit, done);
}

}  // namespace routerdesk
