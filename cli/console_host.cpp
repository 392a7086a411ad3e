// A Host for the command line: waits block on a condition that both the request's worker and
// the interrupt wake.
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
    // A job already done runs the wake-up at once; one that ends while the wait looks is not
    // missed, since the condition is asked again under the lock the wake-up takes.
    job.setWakeUp([this] { condition_.change([] {}); });
    const bool ended = condition_.waitFor(idleLimit, [&] { return job.isDone() || interrupted_; });
    job.clearWakeUp();
    return ended && job.isDone();
}

void ConsoleHost::endProcess(int exitCode) {
    std::exit(exitCode);
}

void ConsoleHost::interrupt() {
    condition_.change([this] { interrupted_ = true; });
}

bool ConsoleHost::interrupted() {
    bool interrupted = false;
    condition_.waitFor(std::chrono::milliseconds::zero(), [&] {
        interrupted = interrupted_;
        return true;
    });
    return interrupted;
}

bool ConsoleHost::sleepFor(std::chrono::milliseconds time) {
    return !condition_.waitFor(time, [this] { return interrupted_; });
}

}  // namespace routerdesk::cli
