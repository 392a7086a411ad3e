// The Host seam on GTK: the main window's fields, the refresh timer, waits and dialogs.
#pragma once

#include <gtkmm.h>

#include <memory>

#include "core/host.h"
#include "core/program_context.h"
#include "ui/gtk/device_window.h"
#include "ui/gtk/notifications.h"
#include "ui/gtk/tray_icon.h"

namespace routerdesk {
class Tray;
}

namespace routerdesk::gtk {

class MainWindow;

class GtkHost final : public Host {
  public:
    GtkHost() = default;
    GtkHost(const GtkHost&) = delete;
    GtkHost& operator=(const GtkHost&) = delete;

    // The context holds the host, so the two meet after both exist.
    void attach(ProgramContext& context, MainWindow& mainWindow);
    // Where the tray icon's click and menu go; set before the icon is first shown.
    void attachTray(Tray& tray);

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

  private:
    void onTrayCommand(TrayCommand command);

    // Counts one of the program's own modal windows while it is open: the tray's commands that
    // would open another on top of it are greyed out meanwhile.
    class ModalScope {
      public:
        explicit ModalScope(GtkHost& host);
        ~ModalScope();
        ModalScope(const ModalScope&) = delete;
        ModalScope& operator=(const ModalScope&) = delete;

      private:
        GtkHost& host_;
    };

    ProgramContext* context_ = nullptr;
    Tray* tray_ = nullptr;
    std::unique_ptr<TrayIcon> trayIcon_;
    std::unique_ptr<DeviceWindow> deviceWindow_;
    TrayState trayState_ = TrayState::unknown;
    Notifications notifications_;
    unsigned modalWindows_ = 0;
    MainWindow* mainWindow_ = nullptr;
    unsigned refreshPeriod_ = 0;
    sigc::connection refreshTimer_;
};

}  // namespace routerdesk::gtk
