// The recording host of the tests.
#include "tests/support/recording_host.h"

#include <thread>

#include "skin/theme.h"
#include "tests/support/pause.h"

namespace routerdesk::testing {

// Uses find rather than operator[], so reading a field never written gives an empty string without
// adding an entry to texts.
std::string RecordingHost::fieldText(Field field) {
    const auto it = texts.find(field);
    return it == texts.end() ? std::string() : it->second;
}

// Keeps only the latest text per field in texts, but every call, repeats included, in writes.
void RecordingHost::setFieldText(Field field, const std::string& text) {
    texts[field] = text;
    writes.push_back(field);
}

void RecordingHost::setFieldColor(Field field, Color color) {
    colors[field] = color;
}

void RecordingHost::showStatusLine(const std::string& text, Color color) {
    statusLines.emplace_back(text, color);
}

void RecordingHost::setRefreshPeriod(unsigned milliseconds) {
    refreshPeriod = milliseconds;
    events.push_back("period " + std::to_string(milliseconds));
}

// duringMessage runs after the message is recorded, so whatever it does already sees the message
// in messages and events.
void RecordingHost::showMessage(const std::string& text) {
    messages.push_back(text);
    events.push_back("message");
    if (duringMessage) {
        duringMessage();
    }
}

void RecordingHost::dispatchPendingMessages() {
    ++dispatches;
    events.push_back("dispatch");
    // Due delayed calls run before onDispatch, as timers fire among other window messages.
    runDelayedCalls();
    if (onDispatch) {
        onDispatch();
    }
}

bool RecordingHost::waitWhileDispatching(Completion& job, std::chrono::milliseconds idleLimit) {
    ++waits;
    // A test stand-in for a window system's wait, so it polls: the timed condition-variable wait
    // of MinGW's thread library can hang for good under Wine.
    const auto interval = onDispatch ? messageInterval : std::chrono::milliseconds(1);
    // Only consulted without onDispatch; with it, the loop dispatches every messageInterval and
    // runs until the job is done.
    const auto giveUp = std::chrono::steady_clock::now() + idleLimit;
    auto nextMessage = std::chrono::steady_clock::now() + interval;
    // A job already done returns true at once, with no dispatch and no pause.
    while (!job.isDone()) {
        runDelayedCalls();
        const auto now = std::chrono::steady_clock::now();
        if (onDispatch && now >= nextMessage) {
            // Messages keep arriving, so the idle limit never runs out while the job runs.
            dispatchPendingMessages();
            nextMessage = now + interval;
        } else if (!onDispatch && now >= giveUp) {
            ++abandonedWaits;
            return false;
        }
        pauseFor(std::chrono::milliseconds(1));
    }
    return true;
}

void RecordingHost::applyTheme(const Theme& theme) {
    themeNumber = theme.number;
    events.push_back("theme");
}

bool RecordingHost::runLoginWindow(LoginWindowUse use) {
    ++loginWindows;
    loginWindowUses.push_back(use);
    events.push_back("login window");
    if (loginWindow) {
        loginWindow();
    }
    // The answer is loginWindowSaves, whatever the loginWindow callback did.
    return loginWindowSaves;
}

void RecordingHost::activateMainWindow() {
    ++activations;
    events.push_back("activate");
}

void RecordingHost::showMainWindow() {
    ++shows;
    events.push_back("show");
}

void RecordingHost::hideMainWindow() {
    events.push_back("hide");
}

void RecordingHost::closeMainWindow() {
    events.push_back("close");
}

void RecordingHost::showTrayIcon(TrayState state, const std::string& tooltip) {
    trayIcons.emplace_back(state, tooltip);
}

void RecordingHost::notify(const TrayNotice& notice) {
    notices.push_back(notice);
}

void RecordingHost::showDeviceWindow() {
    events.push_back("devices");
}

bool RecordingHost::askYesNo(const std::string& text) {
    questions.push_back(text);
    events.push_back("question");
    return answersYes;
}

void RecordingHost::runAfter(std::chrono::milliseconds delay, std::function<void()> call) {
    events.push_back("run after " + std::to_string(delay.count()));
    // Nothing runs here; the call waits for runDelayedCalls, a dispatch or a wait.
    delayedCalls.push_back({std::chrono::steady_clock::now() + delay, std::move(call)});
}

void RecordingHost::runDelayedCalls(bool all) {
    const auto now = std::chrono::steady_clock::now();
    // Taken out before running, since a call may schedule another.
    std::vector<std::function<void()>> due;
    std::erase_if(delayedCalls, [&](DelayedCall& delayed) {
        // With all set, calls not yet due run too.
        if (!all && delayed.due > now) {
            return false;
        }
        due.push_back(std::move(delayed.call));
        return true;
    });
    // A call scheduled from here lands in delayedCalls after the erase, so it waits for the next
    // run, even with a zero delay.
    for (const auto& call : due) {
        call();
    }
}

void RecordingHost::endProcess(int exitCode) {
    events.push_back("end " + std::to_string(exitCode));
    // The event is recorded before the throw, so a test catching ProcessEnded still finds "end N"
    // in events.
    throw ProcessEnded{exitCode};
}

}  // namespace routerdesk::testing
