// A lock and a condition that threads wait on with a time limit; implemented by each platform,
// since on Windows only Win32's own waits can be trusted (MinGW's timed waits were seen to hang
// for good under Wine).
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace routerdesk {

class Condition {
  public:
    Condition();
    ~Condition();
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    // Runs `change` under the lock, then wakes every waiter to look again.
    void change(const std::function<void()>& change);
    // Returns when `done` (asked under the lock) says true, or when `limit` has passed; gives
    // what `done` said last.
    bool waitFor(std::chrono::milliseconds limit, const std::function<bool()>& done);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace routerdesk
