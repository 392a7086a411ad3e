// The Host on Win32: display fields are the main window's controls, texts cross as GBK.
#include "ui/win32/win32_host.h"

#include "app/tray.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"
#include "ui/win32/login_window.h"
#include "ui/win32/message_box.h"
#include "ui/win32/message_pump.h"
#include "ui/win32/window_text.h"

namespace routerdesk::win32 {

bool Win32Host::createMainWindow() {
    if (!mainWindow_.create(instance_)) {
        return false;
    }
    trayIcon_.create({[this] { onTrayClick(); }, [this](POINT at) { showTrayMenu(at); }});
    // The same way in as the tray menu's, and closed to input at the same times.
    mainWindow_.addDeviceCommand([this] {
        if (trayTakesInput()) {
            tray_->run(TrayCommand::showDevices);
        }
    });
    return true;
}

void Win32Host::onTrayClick() {
    if (trayTakesInput()) {
        tray_->toggleMainWindow();
    }
}

void Win32Host::showTrayMenu(POINT at) {
    if (!trayTakesInput()) {
        return;
    }
    const MenuHandle menu(CreatePopupMenu());
    if (!menu) {
        return;
    }
    const auto items = trayMenu();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].command == TrayCommand::quit) {
            AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
        }
        // Numbered from 1: TrackPopupMenuEx says "nothing chosen" with 0.
        AppendMenuW(menu.get(), MF_STRING, i + 1, gbkToWide(items[i].label).c_str());
        if (items[i].command == TrayCommand::toggleMainWindow) {
            SetMenuDefaultItem(menu.get(), static_cast<UINT>(i + 1), FALSE);
        }
    }
    // Without the foreground the menu would not close when the user clicks elsewhere, and the
    // message after it makes the switch back take effect.
    HWND owner = trayIcon_.window();
    SetForegroundWindow(owner);
    const UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) != 0 ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    std::size_t chosen = 0;
    {
        // A second click on the icon while the menu is open is the menu's to take.
        const ModalScope modal(modalDepth_);
        chosen = static_cast<std::size_t>(TrackPopupMenuEx(
            menu.get(), align | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
            at.x, at.y, owner, nullptr));
    }
    PostMessageW(owner, WM_NULL, 0, 0);
    // The tray may have closed to input while the menu was open (a message box of a pass).
    if (chosen >= 1 && chosen <= items.size() && trayTakesInput()) {
        tray_->run(items[chosen - 1].command);
    }
}

void Win32Host::showMainWindow() {
    HWND window = mainWindow_.handle();
    if (IsWindowVisible(window)) {
        return;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    SetForegroundWindow(window);
}

std::string Win32Host::fieldText(Field field) {
    HWND control = mainWindow_.fieldControl(field);
    return control != nullptr ? windowTextGbk(control) : std::string();
}

void Win32Host::setFieldText(Field field, const std::string& text) {
    if (HWND control = mainWindow_.fieldControl(field)) {
        setWindowTextGbk(control, text);
    }
}

void Win32Host::setFieldColor(Field field, Color color) {
    mainWindow_.setFieldColor(field, color);
}

void Win32Host::showStatusLine(const std::string& text, Color color) {
    mainWindow_.showStatusLine(text, color);
}

void Win32Host::setRefreshPeriod(unsigned milliseconds) {
    mainWindow_.setRefreshPeriod(milliseconds);
}

void Win32Host::showMessage(const std::string& text) {
    const ModalScope modal(modalDepth_);
    showMessageBox(text);
}

void Win32Host::dispatchPendingMessages() {
    dispatchWaitingMessages();
}

bool Win32Host::waitWhileDispatching(Completion& job, std::chrono::milliseconds idleLimit) {
    return win32::waitWhileDispatching(job, idleLimit);
}

void Win32Host::applyTheme(const Theme& theme) {
    painting_.apply(theme);
    mainWindow_.restyle();
    if (deviceWindow_) {
        deviceWindow_->restyle();
    }
}

bool Win32Host::runLoginWindow(LoginWindowUse use) {
    const ModalScope modal(modalDepth_);
    return win32::runLoginWindow(instance_, context_, painting_, mainWindow_.handle(), use);
}

void Win32Host::activateMainWindow() {
    SetActiveWindow(mainWindow_.handle());
}

void Win32Host::hideMainWindow() {
    ShowWindow(mainWindow_.handle(), SW_HIDE);
}

void Win32Host::closeMainWindow() {
    SendMessageW(mainWindow_.handle(), WM_CLOSE, 0, 0);
}

void Win32Host::showTrayIcon(TrayState state, const std::string& tooltip) {
    trayIcon_.show(state, tooltip);
}

void Win32Host::notify(const TrayNotice& notice) {
    // The shell shows one balloon per icon, a new one in the place of the last: one per topic
    // follows from it.
    trayIcon_.notify(notice.title, notice.body);
}

void Win32Host::showDeviceWindow() {
    if (tray_ == nullptr || tray_->devices() == nullptr) {
        return;
    }
    if (!deviceWindow_) {
        deviceWindow_ =
            std::make_unique<DeviceWindow>(instance_, painting_, *tray_->devices(),
                                           [this](const std::string& text) { showMessage(text); });
    }
    deviceWindow_->open();
}

bool Win32Host::askYesNo(const std::string& text) {
    const ModalScope modal(modalDepth_);
    return askYesNoBox(text);
}

void Win32Host::runAfter(std::chrono::milliseconds delay, std::function<void()> call) {
    mainWindow_.runAfter(static_cast<unsigned>(delay.count()), std::move(call));
}

void Win32Host::endProcess(int exitCode) {
    // ExitProcess runs no destructor: the icon would stay in the tray until a mouse passed it.
    trayIcon_.remove();
    deviceWindow_.reset();
    mainWindow_.destroyForExit();
    ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace routerdesk::win32
