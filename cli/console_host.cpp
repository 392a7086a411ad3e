// A Host for the command line: waits block on a condition variable that both the request's
// worker and the interrupt wake.
#include "cli/console_host.h"

#include <cstdlib>

#include "core/completion.h"

namespace routerdesk::cli {

std::string ConsoleHost::fieldText(Field field) {
    return texts_[static_cast<std::size_t>(field)];
}

void ConsoleHost::setFieldText(Field field, const std::string& text) {
    texts_[static_cast<std::size_t>(field)] = text;
}

void ConsoleHost::setFieldColor(Field, Color) {}

void ConsoleHost::showStatusLine(const std::string& text, Color color) {
    statusLine_ = text;
    statusColor_ = color;
}

void ConsoleHost::showMessage(const std::string&) {
    // The one message a pass shows is the refused login's, which the tool tells in its own line
    // and exit code.
}

bool ConsoleHost::waitWhileDispatching(Completion& job, std::chrono::milliseconds idleLimit) {
    // Set before the lock is taken: a job already done runs the wake-up at once, and the wake-up
    // takes the lock. A wake-up between here and the wait is not lost, since the predicate is
    // checked under the lock that the wake-up takes.
    job.setWakeUp([this] {
        const std::lock_guard wakeLock(mutex_);
        woken_.notify_all();
    });
    std::unique_lock lock(mutex_);
    const bool done = woken_.wait_for(lock, idleLimit, [&] {
        return job.isDone() || interrupted_;
    }) && job.isDone();
    lock.unlock();
    job.clearWakeUp();
    return done;
}

void ConsoleHost::endProcess(int exitCode) {
    std::exit(exitCode);
}

void ConsoleHost::interrupt() {
    const std::lock_guard lock(mutex_);
    interrupted_ = true;
    woken_.notify_all();
}

bool ConsoleHost::interrupted() {
    const std::lock_guard lock(mutex_);
    return interrupted_;
}

bool ConsoleHost::sleepFor(std::chrono::milliseconds time) {
    std::unique_lock lock(mutex_);
    return !woken_.wait_for(lock, time, [&] { return interrupted_; });
}

}  // namespace routerdesk::cli
