// The login window and its own modal loop.
#include "ui/win32/login_window.h"

#include <optional>
#include <utility>

#include "app/confirm_login.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"
#include "ui/layout/typed_text.h"
#include "ui/layout/window_layout.h"
#include "ui/win32/dpi_scaling.h"
#include "ui/win32/layout_controls.h"
#include "ui/win32/message_box.h"
#include "ui/win32/message_pump.h"
#include "ui/win32/themed_window.h"
#include "ui/win32/window_class.h"
#include "ui/win32/window_text.h"

namespace routerdesk::win32 {
namespace {

// The class name this window registers and creates under.
constexpr wchar_t kClassName[] = L"RouterDeskLoginWindow";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;

const layout::WindowLayout& windowLayout() {
    return layout::loginWindowLayout();
}

// Builds its controls from the login layout with sunken edit boxes. run() drives a local message
// loop until WM_DESTROY sets closed_.
class LoginWindow final : public ThemedWindow {
  public:
    LoginWindow(ProgramContext& context, const ThemePainting& painting, LoginWindowUse use)
        : ThemedWindow(painting, windowLayout(), EditBorder::sunken),
          context_(context),
          use_(use) {}

    void run(HINSTANCE instance);
    bool saved() const { return saved_; }

  private:
    friend LRESULT CALLBACK win32::windowProcedure<LoginWindow>(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    void onCreate() override;
    void onOk();
    void onDpiApplied() override;
    HWND controlOf(layout::Role role) const;

    ProgramContext& context_;
    LoginWindowUse use_;
    FontHandle font_;
    // Set in WM_DESTROY. It ends run's loop and tells run that the window is already gone.
    bool closed_ = false;
    // Set only after confirmLogin has accepted the typed login.
    bool saved_ = false;
};

// If registration or creation fails, this returns at once and saved_ stays false.
void LoginWindow::run(HINSTANCE instance) {
    if (!registerWindowClass(instance, kClassName, &windowProcedure<LoginWindow>)) {
        return;
    }
    HWND window = CreateWindowExW(0, kClassName, gbkToWide(windowLayout().caption).c_str(), kStyle,
                                  0, 0, windowLayout().outerWidth, windowLayout().outerHeight,
                                  nullptr, nullptr, instance, this);
    if (window == nullptr) {
        return;
    }
    sizeAndCentre(window, windowLayout());
    addKeyboardNavigation(window);
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    // A change of login mostly keeps the account and wants the password typed.
    SetFocus(controlOf(use_ == LoginWindowUse::changeLogin ? layout::Role::passwordBox
                                                           : layout::Role::accountBox));

    // A quit code comes back when the loop met a quit before the window closed. It is posted again
    // so that the outer loop sees it too.
    if (const std::optional<int> quit = runMessageLoopUntil([this] { return closed_; })) {
        PostQuitMessage(*quit);  // the main loop's to act on
    }
    // Navigation is removed on both ways out of the loop, before any destroy below.
    removeKeyboardNavigation(window);
    // When the loop ended on a quit, the window is still alive and is destroyed here. When closed_
    // is set, it is already gone.
    if (!closed_) {
        DestroyWindow(window);
    }
}

LRESULT LoginWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // Only a click on the IDOK button acts. Every other command is swallowed with 0.
            if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
                onOk();
            }
            return 0;
        case DM_GETDEFID:
            // Enter anywhere in the window presses the OK button.
            return MAKELRESULT(IDOK, DC_HASDEFID);
        case WM_DESTROY:
            closed_ = true;
            SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            return 0;
        default:
            return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void LoginWindow::onCreate() {
    // The controls were made anew from the layout: at start-up the boxes never show a login
    // saved before. A change of login starts from the one in use, all but its password.
    if (use_ == LoginWindowUse::changeLogin) {
        const RouterLogin& login = context_.login;
        setWindowTextGbk(controlOf(layout::Role::accountBox), login.account);
        setWindowTextGbk(controlOf(layout::Role::portBox), login.port);
        setWindowTextGbk(controlOf(layout::Role::ipBox), login.managementIp);
    }
    onDpiApplied();
}

// Checks the boxes in order: account, password, port, IP. The first refusal is shown and the
// method returns, so typed reaches confirmLogin only when all four hold GBK text. Each of the four
// roles must exist in the login layout, because box is dereferenced unchecked.
void LoginWindow::onOk() {
    RouterLogin typed;
    const std::pair<layout::Role, std::string*> boxes[] = {
        {layout::Role::accountBox, &typed.account},
        {layout::Role::passwordBox, &typed.password},
        {layout::Role::portBox, &typed.port},
        {layout::Role::ipBox, &typed.managementIp},
    };
    // Nothing is saved while any box holds a character GBK cannot hold: a "?" in the password
    // would be a password the router never accepts.
    for (const auto& [role, text] : boxes) {
        const layout::ControlLayout* box = layout::controlOfRole(windowLayout(), role);
        layout::TypedText checked =
            layout::checkTypedText(windowLayout(), *box, windowTextUtf8(controlOf(role)));
        if (!checked.gbk) {
            showMessageBox(checked.refusal);
            return;
        }
        *text = std::move(*checked.gbk);
    }
    // If confirmLogin refuses, the window stays open for another try. On acceptance, saved_ is set
    // before the window is destroyed.
    if (confirmLogin(context_, typed)) {
        saved_ = true;
        DestroyWindow(window_);
    }
}

// Rebuilds the UI font for the current dpi and applies it to every control. onCreate calls this
// too, for the first font.
void LoginWindow::onDpiApplied() {
    font_ = painting_.makeUiFont(dpi_);
    setControlsFont(controls_, font_.get());
}

// Returns the first control whose layout role matches, or nullptr when none does.
HWND LoginWindow::controlOf(layout::Role role) const {
    const layout::WindowLayout& layout = windowLayout();
    for (std::size_t i = 0; i < controls_.size() && i < layout.controls.size(); ++i) {
        if (layout.controls[i].role == role) {
            return controls_[i];
        }
    }
    return nullptr;
}

}  // namespace

// EnableWindow returns nonzero when the window was already disabled. So mainWasEnabled is true
// only when this call did the disabling, and only then is the main window enabled again
// afterwards.
bool runLoginWindow(HINSTANCE instance, ProgramContext& context, const ThemePainting& painting,
                    HWND mainWindow, LoginWindowUse use) {
    const bool mainWasEnabled = mainWindow != nullptr && !EnableWindow(mainWindow, FALSE);
    LoginWindow window(context, painting, use);
    window.run(instance);
    if (mainWasEnabled) {
        EnableWindow(mainWindow, TRUE);
    }
    return window.saved();
}

}  // namespace routerdesk::win32
