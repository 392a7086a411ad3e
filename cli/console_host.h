// The Host of a program without windows: the display fields are plain texts, a message is kept
// for the caller to print, and a wait blocks until the request ends or the user interrupts.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <string>

#include "core/host.h"
#include "platform/condition.h"

namespace routerdesk::cli {

class ConsoleHost final : public Host {
  public:
    std::string fieldText(Field field) override;
    void setFieldText(Field field, const std::string& text) override;
    void setFieldColor(Field field, Color color) override;
    void showStatusLine(const std::string& text, Color color) override;
    void setRefreshPeriod(unsigned) override {}
    void showMessage(const std::string& text) override;
    void dispatchPendingMessages() override {}
    bool waitWhileDispatching(Completion& job, std::chrono::milliseconds idleLimit) override;
    void applyTheme(const Theme&) override {}
    bool runLoginWindow(LoginWindowUse) override { return false; }
    void activateMainWindow() override {}
    void showMainWindow() override {}
    void hideMainWindow() override {}
    void closeMainWindow() override {}
    void showTrayIcon(TrayState, const std::string&) override {}
    void notify(const TrayNotice&) override {}
    void showDeviceWindow() override {}
    bool askYesNo(const std::string&) override { return false; }
    void runAfter(std::chrono::milliseconds, std::function<void()>) override {}
    [[noreturn]] void endProcess(int exitCode) override;

    // From any thread: every wait ends at once, now and later.
    void interrupt();
    bool interrupted();
    // Sleeps for `time` unless interrupted; false when interrupted.
    bool sleepFor(std::chrono::milliseconds time);

    const std::array<std::string, kFieldCount>& fieldTexts() const { return texts_; }
    const std::string& statusLine() const { return statusLine_; }
    Color statusLineColor() const { return statusColor_; }

  private:
    std::array<std::string, kFieldCount> texts_;
    std::string statusLine_;
    Color statusColor_ = kBlack;

    // Guards interrupted_; a request's end wakes it too.
    Condition condition_;
    bool interrupted_ = false;
};

}  // namespace routerdesk::cli
