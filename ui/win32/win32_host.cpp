// The Host on Win32: display fields are the main window's controls, texts cross as GBK.
#include "ui/win32/win32_host.h"

#include "ui/win32/login_window.h"
#include "ui/win32/message_box.h"
#include "ui/win32/message_pump.h"
#include "ui/win32/window_text.h"

namespace routerdesk::win32 {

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
}

void Win32Host::runLoginWindow() {
    win32::runLoginWindow(instance_, context_, painting_, mainWindow_.handle());
}

void Win32Host::activateMainWindow() {
    SetActiveWindow(mainWindow_.handle());
}

void Win32Host::runAfter(std::chrono::milliseconds delay, std::function<void()> call) {
    mainWindow_.runAfter(static_cast<unsigned>(delay.count()), std::move(call));
}

void Win32Host::endProcess(int exitCode) {
    mainWindow_.destroyForExit();
    ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace routerdesk::win32
