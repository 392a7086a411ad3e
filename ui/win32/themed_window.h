// What the program's windows share in wearing the theme: their controls made from a layout, the
// theme's colours on the controls and on the window's face, and the move to a new DPI.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "ui/layout/window_layout.h"
#include "ui/win32/dpi_scaling.h"
#include "ui/win32/layout_controls.h"
#include "ui/win32/theme_painting.h"

namespace routerdesk::win32 {

class ThemedWindow {
  public:
    ThemedWindow(const ThemedWindow&) = delete;
    ThemedWindow& operator=(const ThemedWindow&) = delete;

  protected:
    ThemedWindow(const ThemePainting& painting, const layout::WindowLayout& layout,
                 EditBorder editBorder)
        : painting_(painting), layout_(layout), editBorder_(editBorder) {}
    ~ThemedWindow() = default;

    // Every message of the window, from its procedure: WM_CREATE and the messages by which the
    // window wears the theme are answered here, the rest by `handleMessage`.
    LRESULT handleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);

    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The window's own part of WM_CREATE, once the layout's controls exist.
    virtual void onCreate() = 0;
    // The fonts anew at `dpi_`, once a DPI change has moved the window and its controls.
    virtual void onDpiApplied() = 0;

    const ThemePainting& painting_;
    const layout::WindowLayout& layout_;
    HWND window_ = nullptr;
    UINT dpi_ = kLayoutDpi;
    std::vector<HWND> controls_;
    std::vector<COLORREF> textColors_;  // per control, as the layout and the handlers set them

  private:
    EditBorder editBorder_;

    std::optional<LRESULT> handleThemeMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    LRESULT onControlColor(UINT message, HDC dc, HWND control);
    LRESULT onEraseBackground(HDC dc);
    void onDpiChanged(UINT dpi, const RECT& suggested);
};

}  // namespace routerdesk::win32
