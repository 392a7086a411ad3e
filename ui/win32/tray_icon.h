// The program's icon in the notification area: its picture for the tray state, its tooltip, its
// balloons, and the clicks on it.
#pragma once

#include <windows.h>
// After windows.h.
#include <shellapi.h>

#include <functional>
#include <string>
#include <string_view>

#include "core/tray.h"
#include "platform/win32/handles.h"
#include "ui/win32/window_class.h"

namespace routerdesk::win32 {

// Copies `text` into a fixed field of the shell's structures, always terminated. A text too long
// for it ends in an ellipsis, and the cut never parts a surrogate pair.
void copyIntoField(std::wstring_view text, wchar_t* field, std::size_t capacity);

class TrayIcon {
  public:
    struct Handlers {
        std::function<void()> activate;   // a click, or Enter on the icon
        std::function<void(POINT)> menu;  // a right click, or the menu key; where, on screen
    };

    explicit TrayIcon(HINSTANCE instance) : instance_(instance) {}
    // Takes the icon out of the tray.
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // The hidden window the shell talks to; false when the system would not make it.
    bool create(Handlers handlers);
    HWND window() const { return window_; }

    // Puts the icon in the tray, or gives the one there a new picture and tooltip (GBK).
    void show(TrayState state, std::string_view gbkTooltip);
    // A balloon from the icon; it takes the place of the one before it.
    void notify(std::string_view gbkTitle, std::string_view gbkBody);
    // Out of the tray at once, for an end of the process that runs no destructors.
    void remove();

  private:
    friend LRESULT CALLBACK win32::windowProcedure<TrayIcon>(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void onShellMessage(WPARAM wParam, LPARAM lParam);
    // (Re)adds the icon after the shell came (back); the shell forgot it when it went.
    bool add();
    // The shell's copy of the picture and tooltip made equal to ours.
    void update();
    void loadPicture();
    NOTIFYICONDATAW iconData(UINT flags) const;

    HINSTANCE instance_;
    HWND window_ = nullptr;
    WindowHandle ownedWindow_;
    Handlers handlers_;
    UINT taskbarCreated_ = 0;
    UINT dpi_ = 96;
    IconHandle picture_;
    TrayState state_ = TrayState::unknown;
    std::wstring tooltip_;
    bool shown_ = false;  // show() was called: the icon belongs in the tray
    bool added_ = false;  // the shell has it
    DWORD lastKeySelect_ = 0;
};

}  // namespace routerdesk::win32
