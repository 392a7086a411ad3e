// The Host the portable program talks to on Windows.
#pragma once

#include <windows.h>

#include <memory>

#include "core/host.h"
#include "core/program_context.h"
#include "ui/win32/device_window.h"
#include "ui/win32/main_window.h"
#include "ui/win32/theme_painting.h"
#include "ui/win32/tray_icon.h"

namespace routerdesk {
class Tray;
}

namespace routerdesk::win32 {

class Win32Host final : public Host {
  public:
    Win32Host(HINSTANCE instance, ProgramContext& context)
        : instance_(instance),
          context_(context),
          mainWindow_(context, painting_),
          trayIcon_(instance) {}

    // The main window and the tray icon's window; false when the main window could not be made.
    // Without a tray window the program runs on, only without its icon.
    bool createMainWindow();

    // Clicks on the tray icon and its menu's commands go to `tray` from now on, once start-up is
    // over: before, the main window is start-up's to show.
    void attachTray(Tray& tray) { tray_ = &tray; }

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
    // After start-up has returned, or earlier while the first pass still waits for the router.
    void showMainWindow() override;
    void hideMainWindow() override;
    void closeMainWindow() override;
    void showTrayIcon(TrayState state, const std::string& tooltip) override;
    void notify(const TrayNotice& notice) override;
    void showDeviceWindow() override;
    bool askYesNo(const std::string& text) override;
    void runAfter(std::chrono::milliseconds delay, std::function<void()> call) override;
    [[noreturn]] void endProcess(int exitCode) override;

  private:
    // Counts the modal windows open, during which the tray's clicks and commands wait: a second
    // login window, or the program ended under a question, would surprise.
    class ModalScope {
      public:
        explicit ModalScope(int& depth) : depth_(++depth) {}
        ~ModalScope() { --depth_; }
        ModalScope(const ModalScope&) = delete;
        ModalScope& operator=(const ModalScope&) = delete;

      private:
        int& depth_;
    };

    bool trayTakesInput() const {
        return tray_ != nullptr && context_.startUpOver && modalDepth_ == 0;
    }
    void onTrayClick();
    void showTrayMenu(POINT at);

    HINSTANCE instance_;
    ProgramContext& context_;
    ThemePainting painting_;
    MainWindow mainWindow_;
    TrayIcon trayIcon_;
    std::unique_ptr<DeviceWindow> deviceWindow_;  // made when first opened
    Tray* tray_ = nullptr;
    int modalDepth_ = 0;
};

}  // namespace routerdesk::win32
