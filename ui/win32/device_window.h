// The device window on Win32: who is on the network, in a report-mode ListView that sorts by a
// header click, refills after each pass and renames a device in place.
#pragma once

#include <windows.h>
// After windows.h.
#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/device_rows.h"
#include "app/devices.h"
#include "platform/win32/handles.h"
#include "ui/win32/theme_painting.h"
#include "ui/win32/window_class.h"

namespace routerdesk::win32 {

class DeviceWindow {
  public:
    // `tell` shows a message in the house message box (the refusal of a typed name). The host
    // that owns the window outlives `devices` in main: the window leaves the watch alone when it
    // goes.
    DeviceWindow(HINSTANCE instance, const ThemePainting& painting, DeviceWatch& devices,
                 std::function<void(const std::string&)> tell);
    ~DeviceWindow();
    DeviceWindow(const DeviceWindow&) = delete;
    DeviceWindow& operator=(const DeviceWindow&) = delete;

    // Made on first use, filled from the list as it is, shown and brought to the front; false
    // when the system would not make it.
    bool open();
    HWND handle() const { return window_; }
    // The theme's font, after a theme has been applied.
    void restyle();

  private:
    friend LRESULT CALLBACK win32::windowProcedure<DeviceWindow>(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);

    bool create();
    void onCreate();
    LRESULT onNotify(const NMHDR& header, LPARAM lParam);
    void onDpiChanged(UINT dpi, const RECT& suggested);
    void close();
    void listRead();
    void refill();
    void sortBy(int column);
    void showSortArrow();
    void startEditing();
    bool endEditing(const NMLVDISPINFOW& edit);
    static LRESULT CALLBACK editBoxProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                             UINT_PTR id, DWORD_PTR self);
    void afterEditing();

    HINSTANCE instance_;
    const ThemePainting& painting_;
    DeviceWatch& devices_;
    std::function<void(const std::string&)> tell_;
    HWND window_ = nullptr;
    HWND list_ = nullptr;
    UINT dpi_ = 96;
    FontHandle font_;

    // The rows as shown, in the list's order, and the texts each cell shows, so that a refill
    // touches only the cells that changed.
    std::vector<Device> shown_;
    std::vector<std::vector<std::wstring>> cells_;
    std::optional<int> sortColumn_;  // none: the list's own order, online ones first
    bool descending_ = false;

    // A refill under an open edit box would put another device's name under the user's typing:
    // it waits for the edit to end.
    bool editing_ = false;
    // Some list controls hand an emptied name to the parent as a cancelled edit: the edit box
    // itself says which it was.
    HWND editBox_ = nullptr;
    bool editCancelled_ = false;
    bool refillWaiting_ = false;
    std::string refusal_;  // GBK, told once the edit box has gone
};

}  // namespace routerdesk::win32
