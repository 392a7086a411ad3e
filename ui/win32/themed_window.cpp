// The theme's colours on a window of ours and its controls, and the window's move to a new DPI.
#include "ui/win32/themed_window.h"

namespace routerdesk::win32 {

// Controls are made before onCreate, so the window's own creation can already use controls_. The
// theme's messages are answered before handleMessage, so a derived window never sees them.
LRESULT ThemedWindow::handleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        createControls();
        onCreate();
        return 0;
    }
    if (const std::optional<LRESULT> themed = handleThemeMessage(message, wParam, lParam)) {
        return *themed;
    }
    return handleMessage(message, wParam, lParam);
}

// One colour per layout control, in the layout's order, so an index from layoutIndexOf serves
// controls_, textColors_ and layout_.controls alike. The clear keeps a repeated creation from
// appending a second set.
void ThemedWindow::createControls() {
    dpi_ = dpiOf(window_);
    controls_ = createLayoutControls(window_, layout_, editBorder_, dpi_);
    textColors_.clear();
    for (const layout::ControlLayout& control : layout_.controls) {
        textColors_.push_back(control.textColor);
    }
}

std::optional<LRESULT> ThemedWindow::handleThemeMessage(UINT message, WPARAM wParam,
                                                        LPARAM lParam) {
    switch (message) {
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
            return onControlColor(message, reinterpret_cast<HDC>(wParam),
                                  reinterpret_cast<HWND>(lParam));
        case WM_ERASEBKGND:
            return onEraseBackground(reinterpret_cast<HDC>(wParam));
        case WM_DPICHANGED:
            onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        default:
            return std::nullopt;
    }
}

LRESULT ThemedWindow::onControlColor(UINT message, HDC dc, HWND control) {
    const int index = layoutIndexOf(control, controls_);
    // A control that is not the layout's, or lies past the colour list, gets the system's default
    // colours.
    if (index < 0 || static_cast<std::size_t>(index) >= textColors_.size()) {
        return DefWindowProcW(window_, message, reinterpret_cast<WPARAM>(dc),
                              reinterpret_cast<LPARAM>(control));
    }
    const COLORREF text = textColors_[static_cast<std::size_t>(index)];
    if (message == WM_CTLCOLOREDIT) {
        return reinterpret_cast<LRESULT>(painting_.paintEdit(dc, text));
    }
    // Group boxes take the theme's group-box colour in place of their own text colour.
    const bool groupBox =
        layout_.controls[static_cast<std::size_t>(index)].kind == layout::ControlKind::groupBox;
    return reinterpret_cast<LRESULT>(
        painting_.paintStatic(dc, groupBox ? painting_.groupBoxText() : text));
}

LRESULT ThemedWindow::onEraseBackground(HDC dc) {
    RECT client;
    GetClientRect(window_, &client);
    FillRect(dc, &client, painting_.windowBrush());
    // A nonzero result tells the system the background has been erased.
    return 1;
}

// The window moves to the suggested rectangle first, then the controls are placed at the new DPI.
// Only after both does onDpiApplied rebuild the fonts.
void ThemedWindow::onDpiChanged(UINT dpi, const RECT& suggested) {
    dpi_ = dpi;
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    placeLayoutControls(layout_, controls_, dpi_);
    onDpiApplied();
}

}  // namespace routerdesk::win32
