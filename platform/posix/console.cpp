// The console on POSIX systems: the standard streams as bytes, and SIGINT/SIGTERM taken by a
// thread that waits for them, so that the program's reaction runs outside a signal handler.
#include "platform/console.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>
#include <utility>

namespace routerdesk {
namespace {

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;  // a closed pipe or a full disk: nobody is left to tell
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

void writeStandardOutput(std::string_view utf8) {
    writeAll(STDOUT_FILENO, utf8);
}

void writeStandardError(std::string_view utf8) {
    writeAll(STDERR_FILENO, utf8);
}

std::optional<std::string> environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

void onInterrupt(std::function<void()> interrupted) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked here, and so in every thread started later, the signals wait for sigwait alone.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals, call = std::move(interrupted)] {
        int signal = 0;
        while (sigwait(&signals, &signal) != 0) {
        }
        call();
    }).detach();
}

}  // namespace routerdesk
