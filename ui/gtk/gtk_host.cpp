// Host on GTK: every call lands on the main window, GLib's main context or a modal window.
#include "ui/gtk/gtk_host.h"

#include <cstdio>
#include <cstdlib>

#include "app/tray.h"
#include "status/refresh.h"
#include "ui/gtk/layout_controls.h"
#include "ui/gtk/login_window.h"
#include "ui/gtk/main_loop_wait.h"
#include "ui/gtk/main_window.h"
#include "ui/gtk/message_dialog.h"
#include "ui/gtk/signal_guard.h"
#include "ui/gtk/theme_css.h"

namespace routerdesk::gtk {

void GtkHost::attach(ProgramContext& context, MainWindow& mainWindow) {
    context_ = &context;
    mainWindow_ = &mainWindow;
}

void GtkHost::attachTray(Tray& tray) {
    tray_ = &tray;
}

std::string GtkHost::fieldText(Field field) {
    return mainWindow_->fieldText(field);
}

void GtkHost::setFieldText(Field field, const std::string& text) {
    mainWindow_->setFieldText(field, text);
}

void GtkHost::setFieldColor(Field field, Color color) {
    mainWindow_->setFieldColor(field, color);
}

void GtkHost::showStatusLine(const std::string& text, Color color) {
    mainWindow_->showStatusLine(text, color);
}

void GtkHost::setRefreshPeriod(unsigned milliseconds) {
    if (milliseconds == refreshPeriod_) {
        return;
    }
    refreshTimer_.disconnect();
    refreshPeriod_ = milliseconds;
    if (milliseconds == 0) {
        return;
    }
    refreshTimer_ = Glib::signal_timeout().connect(
        [this] {
            shielded([&] { handleRefreshTick(*context_); });
            return true;
        },
        milliseconds);
}

void GtkHost::showMessage(const std::string& text) {
    showMessageDialog(toUtf8(text));
}

void GtkHost::dispatchPendingMessages() {
    dispatchPending();
}

bool GtkHost::waitWhileDispatching(Completion& job, std::chrono::milliseconds idleLimit) {
    return waitDispatching(job, idleLimit);
}

void GtkHost::applyTheme(const Theme& theme) {
    applyThemeToScreen(theme);
}

bool GtkHost::runLoginWindow(LoginWindowUse use) {
    const ModalScope modal(*this);
    LoginWindow login(*context_, use);
    return login.run();
}

void GtkHost::activateMainWindow() {
    mainWindow_->activate();
}

void GtkHost::showMainWindow() {
    mainWindow_->show();
}

void GtkHost::hideMainWindow() {
    mainWindow_->hide();
}

void GtkHost::closeMainWindow() {
    mainWindow_->close();
}

void GtkHost::showTrayIcon(TrayState state, const std::string& tooltip) {
    if (!trayIcon_) {
        trayIcon_ =
            std::make_unique<TrayIcon>([this](TrayCommand command) { onTrayCommand(command); });
        trayIcon_->enableWindowCommands(modalWindows_ == 0);
    }
    trayState_ = state;
    trayIcon_->show(state, toUtf8(tooltip));
}

void GtkHost::onTrayCommand(TrayCommand command) {
    if (tray_ == nullptr) {
        return;
    }
    // A menu may still send a command it showed before the items were greyed out.
    if (modalWindows_ > 0 &&
        (command == TrayCommand::changeLogin || command == TrayCommand::rebootRouter)) {
        return;
    }
    tray_->run(command);
}

GtkHost::ModalScope::ModalScope(GtkHost& host) : host_(host) {
    if (host_.modalWindows_++ == 0 && host_.trayIcon_) {
        host_.trayIcon_->enableWindowCommands(false);
    }
}

GtkHost::ModalScope::~ModalScope() {
    if (--host_.modalWindows_ == 0 && host_.trayIcon_) {
        host_.trayIcon_->enableWindowCommands(true);
    }
}

void GtkHost::showDeviceWindow() {
    if (tray_ == nullptr || tray_->devices() == nullptr) {
        return;
    }
    if (!deviceWindow_) {
        deviceWindow_ = std::make_unique<DeviceWindow>(*tray_->devices());
    }
    deviceWindow_->open();
}

void GtkHost::notify(const TrayNotice& notice) {
    // The picture of the state the notice explains: the icon changes before its notice.
    notifications_.show(notice, trayIconFolder() + "/hicolor/48x48/status/" +
                                    std::string(trayIconName(trayState_)) + ".png");
}

bool GtkHost::askYesNo(const std::string& text) {
    const ModalScope modal(*this);
    return askYesNoDialog(toUtf8(text));
}

void GtkHost::runAfter(std::chrono::milliseconds delay, std::function<void()> call) {
    Glib::signal_timeout().connect_once([call = std::move(call)] { shielded(call); },
                                        static_cast<unsigned>(delay.count()));
}

void GtkHost::endProcess(int exitCode) {
    std::fflush(nullptr);
    // The tray's menu call that asked for the end still waits for its answer, and the last
    // notification may still be queued: the session bus's queue goes out first. Without a tray
    // icon the program may never have spoken on the bus, and is not to start now.
    if (trayIcon_) {
        if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
            g_dbus_connection_flush_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
    }
    // Not std::exit: a request's worker may still be inside libcurl, and static destructors
    // would tear its state down under it. Nothing of ours is left to flush.
    std::_Exit(exitCode);
}

}  // namespace routerdesk::gtk
