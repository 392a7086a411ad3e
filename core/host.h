// The one seam between the portable program and a window system.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "core/colors.h"
#include "core/completion.h"
#include "core/fields.h"
#include "core/tray.h"

namespace routerdesk {

struct Theme;

// Everything the portable program needs from a window system. Texts are GBK bytes.
class Host {
  public:
    virtual ~Host() = default;

    virtual std::string fieldText(Field field) = 0;
    virtual void setFieldText(Field field, const std::string& text) = 0;
    virtual void setFieldColor(Field field, Color color) = 0;

    // Sets the status line's text, then its colour.
    virtual void showStatusLine(const std::string& text, Color color) = 0;

    // The refresh timer: 0 stops it; a new positive period (re)starts it; the same one changes
    // nothing.
    virtual void setRefreshPeriod(unsigned milliseconds) = 0;

    // A blocking message box with the caption "信息：" and one OK button.
    virtual void showMessage(const std::string& text) = 0;

    // Dispatches the window messages already waiting and returns when none is left; a quit
    // message stays in the queue.
    virtual void dispatchPendingMessages() = 0;

    // Waits for `job` while dispatching window messages as they arrive. Gives up, returning
    // false, only after `idleLimit` in which neither the job ended nor any message arrived.
    virtual bool waitWhileDispatching(Completion& job, std::chrono::milliseconds idleLimit) = 0;

    // Gives every window of the program, present and future, the theme's look.
    virtual void applyTheme(const Theme& theme) = 0;

    // The modal login window; returns when it has closed: true when its OK saved a login, false
    // when its close box shut it, which changes nothing.
    virtual bool runLoginWindow(LoginWindowUse use) = 0;
    virtual void activateMainWindow() = 0;
    // Makes the main window visible; a window already shown stays as it is.
    virtual void showMainWindow() = 0;
    // Takes the main window off the screen; the program keeps running in the tray.
    virtual void hideMainWindow() = 0;
    // Closes the main window as its close box does, which ends the program.
    virtual void closeMainWindow() = 0;

    // The tray icon: put in the tray on the first call, its picture and tooltip (GBK) replaced
    // on later ones. Where a tray shows no tooltips, the tooltip is the menu's first line.
    virtual void showTrayIcon(TrayState state, const std::string& tooltip) = 0;
    // A notification from the tray icon; one of the same topic still on screen is replaced.
    virtual void notify(const TrayNotice& notice) = 0;
    // Opens the device window, or brings it to the front; not modal.
    virtual void showDeviceWindow() = 0;
    // A blocking question with the buttons 是 and 否, on any system language; true for 是.
    virtual bool askYesNo(const std::string& text) = 0;

    // Calls `call` once on the UI thread after `delay`, from the main loop or from inside a wait.
    // A call still due when the process ends is dropped.
    virtual void runAfter(std::chrono::milliseconds delay, std::function<void()> call) = 0;
    [[noreturn]] virtual void endProcess(int exitCode) = 0;
};

}  // namespace routerdesk
