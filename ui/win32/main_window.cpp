// The main window's message handling; everything it shows comes from the layout, everything it
// does is a portable handler.
#include "ui/win32/main_window.h"

#include "app/life_cycle.h"
#include "app/main_window_buttons.h"
#include "app/watchdog_texts.h"
#include "platform/win32/wide_text.h"
#include "status/refresh.h"
#include "ui/layout/window_layout.h"
#include "ui/win32/dpi_scaling.h"
#include "ui/win32/layout_controls.h"
#include "ui/win32/message_pump.h"
#include "ui/win32/window_class.h"
#include "ui/win32/window_text.h"

namespace routerdesk::win32 {
namespace {

constexpr wchar_t kClassName[] = L"RouterDeskMainWindow";
// onTimer tests this id first, so a delayed call given the same id would never run.
constexpr UINT_PTR kRefreshTimerId = 1;
// The system keeps the low four bits of a system command for itself, and its own commands start
// at 0xF000.
constexpr UINT kDeviceCommandId = 0x0110;
// A fixed frame: no sizing border, no minimise or maximise button.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;

const layout::WindowLayout& windowLayout() {
    return layout::mainWindowLayout();
}

}  // namespace

// The window is made hidden. The method returns false if registration or creation fails.
bool MainWindow::create(HINSTANCE instance) {
    if (!registerWindowClass(instance, kClassName, &windowProcedure<MainWindow>)) {
        return false;
    }
    // Not WS_VISIBLE: nobody sees the window before start-up has run.
    HWND window = CreateWindowExW(0, kClassName, gbkToWide(windowLayout().caption).c_str(), kStyle,
                                  0, 0, windowLayout().outerWidth, windowLayout().outerHeight,
                                  nullptr, nullptr, instance, this);
    if (window == nullptr) {
        return false;
    }
    sizeAndCentre(window, windowLayout());
    addKeyboardNavigation(window);
    return true;
}

// fieldIndex_ maps a Field to its layout index, or -1 when the layout has no control for it, which
// gives nullptr here.
HWND MainWindow::fieldControl(Field field) const {
    const int index = fieldIndex_[static_cast<std::size_t>(field)];
    return index >= 0 ? controls_[static_cast<std::size_t>(index)] : nullptr;
}

// Stores the colour at the control's index and invalidates the control so it repaints. A field
// with no control is ignored.
void MainWindow::setFieldColor(Field field, COLORREF color) {
    const int index = fieldIndex_[static_cast<std::size_t>(field)];
    if (index >= 0) {
        textColors_[static_cast<std::size_t>(index)] = color;
        invalidateControl(index);
    }
}

// Does nothing when the layout has no status line.
void MainWindow::showStatusLine(std::string_view gbkText, COLORREF color) {
    if (statusLineIndex_ < 0) {
        return;
    }
    setWindowTextGbk(controls_[static_cast<std::size_t>(statusLineIndex_)], gbkText);
    textColors_[static_cast<std::size_t>(statusLineIndex_)] = color;
    invalidateControl(statusLineIndex_);
}

// An unchanged period, or no window yet, does nothing, and the period is not recorded. A period of
// 0 kills the timer. Any other value starts the timer, or retimes it under the same id, so going
// from 5000 to 2000 replaces the old period.
void MainWindow::setRefreshPeriod(unsigned milliseconds) {
    if (milliseconds == refreshPeriod_ || window_ == nullptr) {
        return;
    }
    if (milliseconds == 0) {
        KillTimer(window_, kRefreshTimerId);
    } else {
        SetTimer(window_, kRefreshTimerId, milliseconds, nullptr);
    }
    refreshPeriod_ = milliseconds;
}

// Each delayed call gets its own timer id. If SetTimer fails, the call is dropped and never runs.
void MainWindow::runAfter(unsigned milliseconds, std::function<void()> call) {
    if (window_ == nullptr) {
        return;
    }
    const UINT_PTR id = nextDelayedCallId_++;
    if (SetTimer(window_, id, milliseconds, nullptr) != 0) {
        delayedCalls_[id] = std::move(call);
    }
}

// Delayed calls run once: their timer is killed before the call, and an id not in the table is
// ignored.
void MainWindow::onTimer(UINT_PTR id) {
    if (id == kRefreshTimerId) {
        handleRefreshTick(context_);
        return;
    }
    const auto delayed = delayedCalls_.find(id);
    if (delayed == delayedCalls_.end()) {
        return;
    }
    KillTimer(window_, id);
    // Out of the table before it runs: the call may wait, and the timer's next message with it.
    const std::function<void()> call = std::move(delayed->second);
    delayedCalls_.erase(delayed);
    call();
}

// Adds the command once; a later call does nothing, because deviceCommand_ is already set. A
// separator goes in before the item.
void MainWindow::addDeviceCommand(std::function<void()> run) {
    HMENU menu = GetSystemMenu(window_, FALSE);
    if (menu == nullptr || deviceCommand_) {
        return;
    }
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kDeviceCommandId, gbkToWide(texts::kMenuDevices).c_str());
    deviceCommand_ = std::move(run);
}

// The mask drops the low four bits the system uses, so 0x0113 still matches 0x0110. Returning
// false hands every other command to DefWindowProcW.
bool MainWindow::onSystemCommand(WPARAM wParam) {
    if ((wParam & 0xFFF0) != kDeviceCommandId || !deviceCommand_) {
        return false;
    }
    deviceCommand_();
    return true;
}

// The UI font goes to all controls first, and then the status line is given its own font. In the
// reverse order the status line would end up with the UI font.
void MainWindow::restyle() {
    uiFont_ = painting_.makeUiFont(dpi_);
    setControlsFont(controls_, uiFont_.get());
    if (statusLineIndex_ >= 0) {
        SendMessageW(controls_[static_cast<std::size_t>(statusLineIndex_)], WM_SETFONT,
                     reinterpret_cast<WPARAM>(statusFont_.get()), TRUE);
    }
    InvalidateRect(window_, nullptr, TRUE);
}

// ending_ is set first so that the onDestroy this triggers does not call endProgram again.
void MainWindow::destroyForExit() {
    ending_ = true;
    // From inside the window's own destruction there is nothing left to destroy.
    if (window_ != nullptr && !destroying_ && IsWindow(window_)) {
        removeKeyboardNavigation(window_);
        DestroyWindow(window_);
    }
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            onCommand(wParam);
            return 0;
        case WM_TIMER:
            onTimer(wParam);
            return 0;
        case WM_SYSCOMMAND:
            if (onSystemCommand(wParam)) {
                return 0;
            }
            return DefWindowProcW(window_, message, wParam, lParam);
        case WM_CLOSE:
            onClose();
            return 0;
        case WM_DESTROY:
            onDestroy();
            return 0;
        default:
            return DefWindowProcW(window_, message, wParam, lParam);
    }
}

// Fills the lookup tables from the layout. The fill(-1) makes fields with no control read -1. If
// two controls share a field or the status role, the later one wins.
void MainWindow::onCreate() {
    const layout::WindowLayout& layout = windowLayout();
    fieldIndex_.fill(-1);
    for (std::size_t i = 0; i < layout.controls.size(); ++i) {
        const layout::ControlLayout& control = layout.controls[i];
        if (control.field) {
            fieldIndex_[static_cast<std::size_t>(*control.field)] = static_cast<int>(i);
        }
        if (control.role == layout::Role::statusLine) {
            statusLineIndex_ = static_cast<int>(i);
        }
    }
    // The status font must exist before restyle hands it to the status line.
    statusFont_ = makeStatusFont(dpi_);
    restyle();
}

// Only button clicks act. The control id is turned back into a layout index, and ids outside the
// layout, such as IDOK, are ignored.
void MainWindow::onCommand(WPARAM wParam) {
    if (HIWORD(wParam) != BN_CLICKED) {
        return;
    }
    const int index = LOWORD(wParam) - kFirstControlId;
    const layout::WindowLayout& layout = windowLayout();
    if (index < 0 || static_cast<std::size_t>(index) >= layout.controls.size()) {
        return;
    }
    pressButton(context_, layout.controls[static_cast<std::size_t>(index)].role,
                [this](Field field) { return windowTextUtf8(fieldControl(field)); });
}

// The window is destroyed after handleCloseRequest, whatever that call did.
void MainWindow::onClose() {
    handleCloseRequest(context_);
    removeKeyboardNavigation(window_);
    DestroyWindow(window_);
}

// destroying_ stops destroyForExit from destroying the window again. The program is ended with
// kExitOk only when destruction did not start in destroyForExit.
void MainWindow::onDestroy() {
    destroying_ = true;
    KillTimer(window_, kRefreshTimerId);
    if (!ending_) {
        endProgram(context_, kExitOk);
    }
}

void MainWindow::onDpiApplied() {
    statusFont_ = makeStatusFont(dpi_);
    restyle();
}

// The index must be a valid layout index; callers check for -1 first.
void MainWindow::invalidateControl(int index) {
    InvalidateRect(controls_[static_cast<std::size_t>(index)], nullptr, TRUE);
}

}  // namespace routerdesk::win32
