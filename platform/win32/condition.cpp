// The timed condition on Windows: a slim reader/writer lock and a condition variable of Win32's
// own, which Wine implements natively.
#include "platform/condition.h"

#include <windows.h>

namespace routerdesk {

struct Condition::State {
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;
};

Condition::Condition() : state_(std::make_unique<State>()) {}
Condition::~Condition() = default;

void Condition::change(const std::function<void()>& change) {
    AcquireSRWLockExclusive(&state_->lock);
    change();
    ReleaseSRWLockExclusive(&state_->lock);
    WakeAllConditionVariable(&state_->changed);
}

bool Condition::waitFor(std::chrono::milliseconds limit, const std::function<bool()>& done) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(limit.count());
    AcquireSRWLockExclusive(&state_->lock);
    bool result = done();
    while (!result) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            break;
        }
        // A wake-up that comes early, or for nobody, only makes the loop look again.
        SleepConditionVariableSRW(&state_->changed, &state_->lock,
                                  static_cast<DWORD>(deadline - now), 0);
        result = done();
    }
    ReleaseSRWLockExclusive(&state_->lock);
    return result;
}

}  // namespace routerdesk
