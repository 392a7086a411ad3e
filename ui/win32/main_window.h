// The main window: the display fields, the command buttons, the status line and the refresh
// timer, bound to the portable handlers.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "core/program_context.h"
#include "platform/win32/handles.h"
#include "ui/layout/window_layout.h"
#include "ui/win32/theme_painting.h"
#include "ui/win32/themed_window.h"
#include "ui/win32/window_class.h"

namespace routerdesk::win32 {

class MainWindow final : public ThemedWindow {
  public:
    MainWindow(ProgramContext& context, const ThemePainting& painting)
        : ThemedWindow(painting, layout::mainWindowLayout(), EditBorder::line), context_(context) {}

    // Hidden, sized and centred; false when the system would not make it.
    bool create(HINSTANCE instance);
    HWND handle() const { return window_; }

    HWND fieldControl(Field field) const;
    void setFieldColor(Field field, COLORREF color);
    void showStatusLine(std::string_view gbkText, COLORREF color);
    void setRefreshPeriod(unsigned milliseconds);
    // A one-shot timer of the window; dropped with the window.
    void runAfter(unsigned milliseconds, std::function<void()> call);

    // 连接设备... in the window's system menu, below a separator: the window's own face stays as
    // it is. `run` is called when it is chosen.
    void addDeviceCommand(std::function<void()> run);

    // The theme's fonts and colours, after a theme has been applied.
    void restyle();

    // Destroys the window on the way out of the process, without running the end of the run a
    // second time from its destroyed event.
    void destroyForExit();

  private:
    friend LRESULT CALLBACK win32::windowProcedure<MainWindow>(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    void onCreate() override;
    void onCommand(WPARAM wParam);
    bool onSystemCommand(WPARAM wParam);
    void onTimer(UINT_PTR id);
    void onClose();
    void onDestroy();
    void onDpiApplied() override;
    void invalidateControl(int index);

    ProgramContext& context_;
    std::array<int, kFieldCount> fieldIndex_{};
    int statusLineIndex_ = -1;
    FontHandle uiFont_;
    FontHandle statusFont_;
    unsigned refreshPeriod_ = 0;
    std::function<void()> deviceCommand_;
    std::map<UINT_PTR, std::function<void()>> delayedCalls_;  // by timer id
    UINT_PTR nextDelayedCallId_ = 2;                          // 1 is the refresh timer
    bool ending_ = false;
    bool destroying_ = false;
};

}  // namespace routerdesk::win32
