// Start-up and shutdown, in the order the rest of the program relies on.
#include "app/life_cycle.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/settings.h"
#include "skin/theme.h"
#include "status/outcome_texts.h"
#include "status/refresh.h"
#include "status/status_line.h"

namespace routerdesk {

void startUp(ProgramContext& context) {
    Host& host = context.host;
    host.applyTheme(themeByNumber(kDefaultThemeNumber));
    host.dispatchPendingMessages();
    loadLogin(context.login, settingsFileOf(context));
    if (context.login.account.empty() || context.login.password.empty()) {
        host.runLoginWindow(LoginWindowUse::startUp);
    }
    if (context.login.account.empty()) {
        endProgram(context, kExitOk);
    }
    // Started before the first pass, so the cycle runs on even if that pass waits long.
    host.setRefreshPeriod(kRefreshPeriodMs);
    host.dispatchPendingMessages();

    // A router that keeps the first pass waiting must not keep the window from the user, who
    // would take the program for one that never started.
    auto firstPassDone = std::make_shared<bool>(false);
    auto shownEarly = std::make_shared<bool>(false);
    // Not behind the refused login's message either: that message comes before the window.
    host.runAfter(kEarlyShowDelay, [&context, firstPassDone, shownEarly] {
        if (*firstPassDone || context.lastPass.result == PassRecord::Result::loginRefused) {
            return;
        }
        *shownEarly = true;
        // The line first: the window paints as it appears, and its first picture must not
        // claim that all is refreshing.
        context.host.showStatusLine(std::string(texts::kConnecting), kBlue);
        context.host.showMainWindow();
    });
    const unsigned commandLines = context.commandStatusLines;
    refreshStatus(context);
    *firstPassDone = true;
    // The status line keeps its first text after a good pass, unless "connecting" replaced it.
    if (*shownEarly || context.lastPass.result != PassRecord::Result::reachable) {
        showPassStatusLine(context, commandLines);
    }
    host.activateMainWindow();
    context.startUpOver = true;
}

void handleCloseRequest(ProgramContext& context) {
    context.host.setRefreshPeriod(0);
}

void endProgram(ProgramContext& context, int exitCode) {
    if (context.beforeEnd) {
        // Taken first: whatever it does cannot bring the end back here a second time.
        const std::function<void()> last = std::exchange(context.beforeEnd, nullptr);
        last();
    }
    releaseLogin(context);
    context.host.endProcess(exitCode);
    std::terminate();  // a host must not return from ending the process
}

void releaseLogin(ProgramContext& context) {
    // Cleared and given back, so that no copy of the password outlives the run in this object.
    for (std::string* text : {&context.login.managementIp, &context.login.port,
                              &context.login.account, &context.login.password}) {
        text->assign(text->size(), '\0');
        text->clear();
        text->shrink_to_fit();
    }
}

}  // namespace routerdesk
