// The refresh pass. Each section writes what the page's reading holds for its fields, in table
// order; a field the reading leaves empty keeps its text.
#include "status/refresh.h"

#include <optional>
#include <string>
#include <utility>

#include "core/router_request.h"
#include "core/text.h"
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

}  // namespace

void refreshStatus(ProgramContext& context) {
    const RefreshGuard guard(context.refreshUnderWay);
    Host& host = context.host;

    std::string page = requestRouterPage(context, kStatusPage);
    if (containsText(page, texts::kLoginFailed)) {
        host.setRefreshPeriod(0);
        host.showMessage(std::string(texts::kLoginFailedMessage));
        return;
    }
    // A page that tells no dialect (a failed request) must not make the commands forget it.
    const FirmwareDialect known =
        context.routerStatus ? context.routerStatus->dialect : FirmwareDialect::chinese;
    StatusReading reading = readStatusPage(page, known);
    context.routerStatus = reading;
    showLanSection(host, reading);
    host.dispatchPendingMessages();
    showWirelessSection(host, reading);
    host.dispatchPendingMessages();
    showWanSection(host, reading);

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

void handleRefreshTick(ProgramContext& context) {
    if (context.refreshUnderWay) {
        return;
    }
    refreshStatus(context);
    context.host.showStatusLine(std::string(texts::kRefreshNotice), kBlue);
}

}  // namespace routerdesk
