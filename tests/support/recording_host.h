// A Host without a window system: records what the program shows and lets a test play the
// part of the window messages that arrive while the program waits.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/host.h"

namespace routerdesk::testing {

// Thrown by RecordingHost::endProcess, so that a test sees the end of the run and its code.
struct ProcessEnded {
    int exitCode;
};

class RecordingHost : public Host {
  public:
    std::string fieldText(Field field) override;
    void setFieldText(Field field, const std::string& text) override;
    void setFieldColor(Field field, Color color) override;
    void showStatusLine(const std::string& text, Color color) override;
    void setRefreshPeriod(unsigned milliseconds) override;
    void showMessage(const std::string& text) override;
    void dispatchPendingMessages() override;
    bool waitWhileDispatching(Completion& job, std::chrono::milliseconds idleLimit) override;
    void applyTheme(const Theme& theme) override;
    bool runLoginWindow(LoginWindowUse use) override;
    void activateMainWindow() override;
    void showMainWindow() override;
    void hideMainWindow() override;
    void closeMainWindow() override;
    void showTrayIcon(TrayState state, const std::string& tooltip) override;
    void notify(const TrayNotice& notice) override;
    void showDeviceWindow() override;
    bool askYesNo(const std::string& text) override;
    void runAfter(std::chrono::milliseconds delay, std::function<void()> call) override;
    [[noreturn]] void endProcess(int exitCode) override;

    // Runs the delayed calls that are due by now (every one, with `all`), as a window system's
    // timers would; waits do so on their own.
    void runDelayedCalls(bool all = false);

    // The messages "arriving" during waits and yields: called on every dispatch.
    std::function<void()> onDispatch;
    // How often a wait dispatches while its job runs (only with onDispatch set).
    std::chrono::milliseconds messageInterval{5};

    std::map<Field, std::string> texts;
    std::map<Field, Color> colors;
    std::vector<std::pair<std::string, Color>> statusLines;
    std::vector<std::string> messages;
    std::vector<Field> writes;  // every setFieldText, in order
    unsigned refreshPeriod = 0;
    int dispatches = 0;
    int waits = 0;
    int abandonedWaits = 0;
    int loginWindows = 0;
    int activations = 0;
    int shows = 0;
    struct DelayedCall {
        std::chrono::steady_clock::time_point due;
        std::function<void()> call;
    };
    std::vector<DelayedCall> delayedCalls;  // scheduled and not yet run
    std::function<void()> loginWindow;      // what the login window does, if anything
    bool loginWindowSaves = false;          // what it answers: OK saved, or the close box
    std::vector<LoginWindowUse> loginWindowUses;
    std::vector<std::pair<TrayState, std::string>> trayIcons;  // every showTrayIcon
    std::vector<TrayNotice> notices;
    std::vector<std::string> questions;
    bool answersYes = true;
    std::function<void()> duringMessage;  // what happens while a message box is up
    int themeNumber = 0;
    // The calls that order matters for: "theme", "dispatch", "login window", "period N",
    // "message", "activate", "show", "hide", "close", "question", "run after N", "end N".
    std::vector<std::string> events;
};

}  // namespace routerdesk::testing
