// The refresh pass. Each section writes what the page's reading holds for its fields, in table
// order; a field the reading leaves empty keeps its text.
#include "status/refresh.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/files.h"
#include "core/router_request.h"
#include "core/settings.h"
#include "core/text.h"
#include "status/status_line.h"
#include "status/status_texts.h"

namespace routerdesk {
namespace {

void write(Host& host, Field field, const std::optional<std::string>& text) {
    if (text) {
        host.setFieldText(field, *text);
    }
}

void showLanSection(Host& host, const StatusReading& r) {
    write(host, Field::lanMacBox, r.lanMac);
    write(host, Field::lanIpBox, r.lanIp);
    write(host, Field::lanMaskBox, r.lanMask);
}

void showWirelessSection(Host& host, const StatusReading& r) {
    write(host, Field::wirelessStateBox, r.wirelessState);
    write(host, Field::ssidBox, r.ssid);
    write(host, Field::channelBox, r.channel);
    write(host, Field::modeBox, r.mode);
    write(host, Field::bandwidthBox, r.bandwidth);
    write(host, Field::wdsStateBox, r.wdsState);
}

void showWanSection(Host& host, const StatusReading& r) {
    write(host, Field::wanMacBox, r.wanMac);
    write(host, Field::wanIpBox, r.wanIp);
    write(host, Field::wanMaskBox, r.wanMask);
    write(host, Field::wanGatewayBox, r.wanGateway);
    write(host, Field::wanDnsBox, r.wanDns);
    write(host, Field::wanUptimeBox, r.wanUptime);
    if (r.wanLink) {
        host.setFieldText(Field::wanLinkBox, r.wanLink->text);
        host.setFieldColor(Field::wanLinkBox, r.wanLink->color);
    }
}

class RefreshGuard {
  public:
    explicit RefreshGuard(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
    ~RefreshGuard() { flag_ = previous_; }
    RefreshGuard(const RefreshGuard&) = delete;
    RefreshGuard& operator=(const RefreshGuard&) = delete;

  private:
    bool& flag_;
    bool previous_;
};

// What the pages a hidden window's pass leaves out told when they were last read, so that the
// commands still word their form from them.
void keepWirelessPagesReading(const std::optional<StatusReading>& last, StatusReading& reading) {
    if (!last) {
        return;
    }
    reading.broadcastState = last->broadcastState;
    reading.broadcastOn = last->broadcastOn;
    reading.stationCount = last->stationCount;
    reading.stationTotal = last->stationTotal;
}

void runPass(ProgramContext& context) {
    Host& host = context.host;

    RouterReply first = fetchRouterPage(context, kStatusPage);
    PassRecord& pass = context.lastPass;
    if (refusesLogin(first)) {
        pass.result = PassRecord::Result::loginRefused;
        host.setRefreshPeriod(0);
        return;
    }
    if (!first.outcome.answered) {
        pass.result = PassRecord::Result::unreachable;
        pass.failure = first.outcome.failure;
    } else if (refusesThisComputer(first.body)) {
        pass.result = PassRecord::Result::noAuthority;
    } else {
        pass.result = PassRecord::Result::reachable;
        pass.lastGoodPass = context.now();
    }
    std::string page = std::move(first.body);
    // A page that tells no dialect (a failed request) must not make the commands forget it.
    const FirmwareDialect known =
        context.routerStatus ? context.routerStatus->dialect : FirmwareDialect::chinese;
    StatusReading reading = readStatusPage(page, known);
    if (context.mainWindowHidden) {
        // Out of sight, the first page is all anyone looks at: the tray's watchdog.
        keepWirelessPagesReading(context.routerStatus, reading);
    }
    context.routerStatus = reading;
    showLanSection(host, reading);
    host.dispatchPendingMessages();
    showWirelessSection(host, reading);
    host.dispatchPendingMessages();
    showWanSection(host, reading);
    if (context.mainWindowHidden) {
        return;
    }

    // A page may be as large as the cap on bodies; the old one goes before the next comes in.
    std::string().swap(page);
    page = requestRouterPage(context, kWlanNetworkPage);
    readNetworkPage(page, reading);
    write(host, Field::broadcastStateBox, reading.broadcastState);

    std::string().swap(page);
    page = requestRouterPage(context, kWlanStationPage);
    readStationPage(page, reading);
    write(host, Field::stationCountLabel, reading.stationCount);
    context.routerStatus = std::move(reading);
}

}  // namespace

void refreshStatus(ProgramContext& context) {
    const RefreshGuard guard(context.refreshUnderWay);
    runPass(context);
    // Before the refused login's message, which waits for a click: the tray must tell the
    // truth to an owner who is not at the screen.
    if (context.afterPass) {
        context.afterPass();
    }
    if (context.lastPass.result == PassRecord::Result::loginRefused) {
        context.host.showMessage(withSettingsFolder(texts::kLoginFailedMessage,
                                                    settingsFileOf(context), programDirectory()));
    }
}

void handleRefreshTick(ProgramContext& context) {
    // After a refused login the timer has stopped for good; a tick queued before that asks the
    // router nothing more with the same login.
    if (context.refreshUnderWay || context.lastPass.result == PassRecord::Result::loginRefused) {
        return;
    }
    const unsigned commandLines = context.commandStatusLines;
    refreshStatus(context);
    showPassStatusLine(context, commandLines);
}

}  // namespace routerdesk
