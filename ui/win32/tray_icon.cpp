// The notification-area icon through Shell_NotifyIconW, version 4 of its protocol.
#include "ui/win32/tray_icon.h"

#include <windowsx.h>

#include "platform/win32/wide_text.h"
#include "ui/win32/dpi_scaling.h"
#include "ui/win32/resource_ids.h"

namespace routerdesk::win32 {
namespace {

constexpr wchar_t kClassName[] = L"RouterDeskTrayWindow";
constexpr UINT kShellMessage = WM_APP + 1;
constexpr UINT kIconId = 1;

int pictureOf(TrayState state) {
    switch (state) {
        case TrayState::broadbandUp:
            return IDI_TRAY_BROADBAND_UP;
        case TrayState::broadbandDown:
            return IDI_TRAY_BROADBAND_DOWN;
        case TrayState::unreachable:
            return IDI_TRAY_ROUTER_UNREACHABLE;
        case TrayState::loginRefused:
            return IDI_TRAY_LOGIN_REFUSED;
        case TrayState::unknown:
            break;
    }
    return IDI_TRAY_STATE_UNKNOWN;
}

template <std::size_t N>
void copyIntoField(std::wstring_view text, wchar_t (&field)[N]) {
    win32::copyIntoField(text, field, N);
}

}  // namespace

void copyIntoField(std::wstring_view text, wchar_t* field, std::size_t capacity) {
    if (capacity == 0) {
        return;
    }
    std::size_t kept = text.size();
    const bool cut = kept >= capacity;
    if (cut) {
        kept = capacity >= 2 ? capacity - 2 : 0;  // room for the ellipsis and the terminator
        if (kept > 0 && IS_HIGH_SURROGATE(text[kept - 1])) {
            --kept;
        }
    }
    text.copy(field, kept);
    if (cut && capacity >= 2) {
        field[kept++] = L'\x2026';
    }
    field[kept] = L'\0';
}

TrayIcon::~TrayIcon() {
    remove();
    ownedWindow_.reset();
}

bool TrayIcon::create(Handlers handlers) {
    handlers_ = std::move(handlers);
    // Sent to every top-level window when a shell starts, the first one or one that replaced a
    // shell that ended.
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
    if (!registerWindowClass(instance_, kClassName, &windowProcedure<TrayIcon>)) {
        return false;
    }
    // A top-level window, never shown: a message-only window would miss the shell's broadcast.
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"RouterDesk", WS_POPUP, 0, 0, 0, 0,
                                  nullptr, nullptr, instance_, this);
    if (window == nullptr) {
        return false;
    }
    ownedWindow_.reset(window);
    // A program run as administrator would not get the shell's broadcast otherwise.
    ChangeWindowMessageFilterEx(window, taskbarCreated_, MSGFLT_ALLOW, nullptr);
    dpi_ = dpiOf(window);
    return true;
}

NOTIFYICONDATAW TrayIcon::iconData(UINT flags) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = window_;
    data.uID = kIconId;
    data.uFlags = flags;
    return data;
}

void TrayIcon::loadPicture() {
    const int size = GetSystemMetricsForDpi(SM_CXSMICON, dpi_);
    // The icon group holds the sizes drawn for the usual DPIs; the system picks the nearest and
    // scales only where none fits.
    auto* picture = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(pictureOf(state_)),
                                                  IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    if (picture != nullptr) {
        picture_.reset(picture);
    }
}

void TrayIcon::show(TrayState state, std::string_view gbkTooltip) {
    if (window_ == nullptr) {
        return;
    }
    const bool newPicture = !picture_ || state != state_;
    state_ = state;
    tooltip_ = gbkToWide(gbkTooltip);
    if (newPicture) {
        loadPicture();
    }
    shown_ = true;
    update();
}

void TrayIcon::update() {
    if (!added_) {
        add();
        return;
    }
    NOTIFYICONDATAW data = iconData(NIF_ICON | NIF_TIP | NIF_SHOWTIP);
    data.hIcon = picture_.get();
    copyIntoField(tooltip_, data.szTip);
    if (!Shell_NotifyIconW(NIM_MODIFY, &data)) {
        // The shell lost the icon without telling (it ended and no new one has started yet);
        // adding it anew is what is left.
        added_ = false;
        add();
    }
}

bool TrayIcon::add() {
    NOTIFYICONDATAW data = iconData(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP);
    data.uCallbackMessage = kShellMessage;
    data.hIcon = picture_.get();
    copyIntoField(tooltip_, data.szTip);
    // A shell that still has the icon refuses to add it again: TaskbarCreated also comes when
    // the taskbar was only rebuilt, as after a change of DPI.
    if (!Shell_NotifyIconW(NIM_ADD, &data) && !Shell_NotifyIconW(NIM_MODIFY, &data)) {
        // No shell yet; its TaskbarCreated broadcast brings the next try.
        return false;
    }
    added_ = true;
    NOTIFYICONDATAW version = iconData(0);
    version.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconW(NIM_SETVERSION, &version);
    return true;
}

void TrayIcon::notify(std::string_view gbkTitle, std::string_view gbkBody) {
    if (!added_) {
        return;
    }
    NOTIFYICONDATAW data = iconData(NIF_INFO);
    copyIntoField(gbkToWide(gbkTitle), data.szInfoTitle);
    copyIntoField(gbkToWide(gbkBody), data.szInfo);
    data.dwInfoFlags = NIIF_INFO;
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TrayIcon::remove() {
    if (added_) {
        NOTIFYICONDATAW data = iconData(0);
        Shell_NotifyIconW(NIM_DELETE, &data);
        added_ = false;
    }
    shown_ = false;
}

LRESULT TrayIcon::handleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kShellMessage) {
        onShellMessage(wParam, lParam);
        return 0;
    }
    if (message == taskbarCreated_ && taskbarCreated_ != 0) {
        added_ = false;
        if (shown_) {
            // A new shell may run at another DPI than the one that went.
            dpi_ = dpiOf(window_);
            loadPicture();
            add();
        }
        return 0;
    }
    switch (message) {
        case WM_DPICHANGED:
            dpi_ = HIWORD(wParam);
            if (shown_) {
                loadPicture();
                update();
            }
            return 0;
        case WM_DESTROY:
            remove();
            SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            return 0;
        default:
            return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void TrayIcon::onShellMessage(WPARAM wParam, LPARAM lParam) {
    // Version 4: the event in the low word of lParam, the anchor point in wParam.
    switch (LOWORD(lParam)) {
        case NIN_KEYSELECT: {
            // Enter on the icon comes twice; the second one is the same press.
            const DWORD now = static_cast<DWORD>(GetMessageTime());
            if (lastKeySelect_ != 0 && now - lastKeySelect_ < GetDoubleClickTime()) {
                return;
            }
            lastKeySelect_ = now;
            [[fallthrough]];
        }
        case NIN_SELECT:
            if (handlers_.activate) {
                handlers_.activate();
            }
            return;
        case WM_CONTEXTMENU:
            if (handlers_.menu) {
                handlers_.menu(POINT{GET_X_LPARAM(wParam), GET_Y_LPARAM(wParam)});
            }
            return;
        default:
            return;
    }
}

}  // namespace routerdesk::win32
