/*
 * Tests the tray against a scripted router. The fixture serves generated Chinese-firmware pages
 * for the status, wireless network and station requests, plus a reboot target. It steps a fake
 * clock and runs handleRefreshTick, then checks the recorded tray icons, notices, event log,
 * requests and window events. The fixture sets its default answers in its constructor, so a test
 * that calls serve or routerGone only changes what later ticks see. TrayWithDevicesTest adds a
 * DeviceWatch, so passes also feed the device list and its join notices.
 */
#include "app/tray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/device_names.h"
#include "app/devices.h"
#include "app/event_log.h"
#include "app/life_cycle.h"
#include "app/watchdog_texts.h"
#include "core/settings.h"
#include "status/refresh.h"
#include "tests/support/recording_host.h"
#include "tests/support/scripted_transport.h"
#include "tests/support/temp_folder.h"
#include "tools/router-sim/firmware_page.h"

namespace routerdesk {
namespace {

using sim::script_values::n;
using sim::script_values::q;
using sim::script_values::Values;
using std::chrono::seconds;
using testing::answeredResponse;
using testing::readBytes;
using testing::RecordingHost;
using testing::ScriptedTransport;

// A Chinese firmware's status page: the WAN link's code (4 up, 3 down) and the router's uptime.
std::string statusPage(int linkCode, long long uptimeSeconds) {
    Values wan(19, n(0));
    wan[0] = n(linkCode);
    wan[1] = q("00-0A-EB-13-7B-02");
    wan[2] = q(linkCode == 4 ? "10.1.2.3" : "0.0.0.0");
    wan[4] = q("255.255.255.0");
    wan[7] = q("10.1.2.1");
    wan[11] = q("8.8.8.8 , 8.8.4.4");
    wan[12] = q("0 day(s) 01:02:03");
    // The uptime is the eighth value. The reboot test drops it from 1000 to 20 after the outage,
    // and the link tests raise it by a few seconds between serves.
    const Values status = {n(1), n(1), n(22), n(0), n(0), n(0), n(0), n(uptimeSeconds)};
    return sim::renderFirmwarePage(
        {sim::renderScriptArray("statusPara", status),
         sim::renderScriptArray("lanPara",
                                {q("00-0A-EB-13-7B-00"), q("192.168.1.1"), q("255.255.255.0")}),
         sim::renderScriptArray("wlanPara", {n(1), q("net"), n(0), n(5), q("00-0A-EB-13-7B-01"),
                                             q("192.168.1.1"), n(2), n(8), n(71), n(6), n(0)}),
         sim::renderScriptArray("statistList", {n(5), n(6)}),
         sim::renderScriptArray("wanPara", wan)});
}

// Twenty-eight zeros with the SSID at index 3 and indexes 8 and 9 set to 1. This is the reading
// whose broadcastOn the hidden-window test expects to stay true.
std::string networkPage() {
    Values wlan(28, n(0));
    wlan[3] = q("net");
    wlan[8] = n(1);
    wlan[9] = n(1);
    return sim::renderFirmwarePage({sim::renderScriptArray("wlanPara", wlan)});
}

// The count in wlanHostPara is 2 while hostList holds one row. The hidden-window test expects
// stationTotal 2, so the total comes from the count, not from the rows.
std::string stationPage() {
    return sim::renderFirmwarePage(
        {sim::renderScriptArray("wlanHostPara", {n(2), n(1), n(8), n(5000), n(4)}),
         sim::renderScriptArray("hostList", {q("00-11-22-33-44-55"), n(5), n(10), n(20)})});
}

// Every station on the one page.
std::string stationsPage(const std::vector<std::string>& macs) {
    // Each station is four values, its MAC then three numbers. Here the count is taken from
    // macs.size(), so count and rows agree.
    Values rows;
    for (const std::string& mac : macs) {
        rows.insert(rows.end(), {q(mac), n(5), n(10), n(20)});
    }
    const auto count = static_cast<long long>(macs.size());
    return sim::renderFirmwarePage(
        {sim::renderScriptArray("wlanHostPara", {n(count), n(1), n(8), n(5000), n(4)}),
         sim::renderScriptArray("hostList", rows)});
}

// The query is kept percent-encoded exactly as it is sent, because tests compare the last target
// with this string.
const std::string kRebootTarget = "/userRpm/SysRebootRpm.htm?Reboot=%D6%D8%C6%F4%C2%B7%D3%C9%C6%F7";

class TrayTest : public ::testing::Test {
  protected:
    // startUpOver is set so that toggling the main window acts; the TrayMenuTest case without it
    // shows a toggle doing nothing. now reads the member clock, so only tick moves time. Every
    // test starts with the link up at uptime 1000.
    TrayTest() {
        context.login = {"admin", "admin", "80", "192.168.1.1"};
        context.settingsFile = folder.path() / "settings.ini";
        context.now = [this] { return clock; };
        context.startUpOver = true;
        serve(4, 1000);
        transport->answer(std::string(kWlanNetworkPage), networkPage());
        transport->answer(std::string(kWlanStationPage), stationPage());
        transport->answer(kRebootTarget, "<html>restarting</html>");
    }

    void serve(int linkCode, long long uptime) {
        transport->answer(std::string(kStatusPage), statusPage(linkCode, uptime));
    }
    // The status request fails as refused rather than being answered, which the tray shows as the
    // router being unreachable.
    void routerGone() { transport->fail(std::string(kStatusPage), TransportFailure::refused); }
    // One tick, `after` seconds after the last.
    void tick(int after = 3) {
        // The clock moves before the pass, so the pass sees the new time. With the default of 3
        // seconds, 20 ticks are a minute and 12 ticks are 36 seconds.
        clock += seconds(after);
        handleRefreshTick(context);
    }
    std::vector<std::string> noticeTitles() const {
        std::vector<std::string> titles;
        for (const TrayNotice& notice : host.notices) {
            titles.push_back(notice.title);
        }
        return titles;
    }
    std::string eventLog() const {
        return readBytes(folder.path() / std::filesystem::path(kEventLogFileName));
    }

    // Declaration order matters. context takes host and transport, and tray takes context, so each
    // is declared after what it uses.
    testing::TempFolder folder;
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    RecordingHost host;
    ProgramContext context{host, transport, std::make_shared<InlineWorkers>()};
    TimePoint clock = std::chrono::system_clock::from_time_t(1'800'000'000);
    Tray tray{context};
};

// Trace of the clock: ticks at 3 and 6 s read up, at 9 and 12 s down, at 15 s refused, at 18 s
// 401. Repeated states add no icon, which gives five icons. The down state began at 9 s, which is
// clock minus 9 at the end.
TEST_F(TrayTest, IconFollowsThePassesAndChangesOnlyWithTheState) {
    tray.show();
    ASSERT_EQ(host.trayIcons.size(), 1u);
    EXPECT_EQ(host.trayIcons[0].first, TrayState::unknown);

    tick();
    tick();
    serve(3, 1006);
    tick();
    tick();
    routerGone();
    tick();
    transport->answer(std::string(kStatusPage), answeredResponse(401, ""));
    tick();

    std::vector<TrayState> states;
    for (const auto& [state, tooltip] : host.trayIcons) {
        states.push_back(state);
    }
    EXPECT_EQ(states,
              (std::vector{TrayState::unknown, TrayState::broadbandUp, TrayState::broadbandDown,
                           TrayState::unreachable, TrayState::loginRefused}));
    // The tooltip names the state's words and when it began.
    EXPECT_EQ(host.trayIcons[2].second,
              trayTooltip(TrayState::broadbandDown, std::optional<TimePoint>(clock - seconds(9))));
}

// The link is down from the tick at 6 s to the one at 12 s. That gives the logged duration 0:00:06
// and three CRLF-ended lines: the header, the down event and the back event.
TEST_F(TrayTest, LinkDownAndBackAreNotifiedOnceEachAndLogged) {
    tick();  // the state found at start-up is the baseline: nothing told
    EXPECT_TRUE(host.notices.empty());
    serve(3, 1003);
    tick();
    tick();
    serve(4, 1009);
    tick();
    tick();
    EXPECT_EQ(noticeTitles(), (std::vector<std::string>{std::string(texts::kLinkDownTitle),
                                                        std::string(texts::kLinkBackTitle)}));
    EXPECT_EQ(host.notices[0].topic, NoticeTopic::broadband);
    EXPECT_EQ(host.notices[1].topic, NoticeTopic::broadband);

    const std::string log = eventLog();
    EXPECT_EQ(log.find("\xEF\xBB\xBF"), 0u);  // the UTF-8 byte order mark
    // The header and one line per event.
    std::size_t lines = 0;
    // Each search starts past the two-byte separator just found, so every CRLF is counted once.
    for (std::size_t at = log.find("\r\n"); at != std::string::npos;
         at = log.find("\r\n", at + 2)) {
        ++lines;
    }
    EXPECT_EQ(lines, 3u);
    EXPECT_NE(log.find("0:00:06"), std::string::npos);  // how long the link was down
}

// Shown, a pass asks three pages. Hidden, two ticks add only the status page (3 to 5 targets), and
// the wireless values and field text stay from the last full pass. Shown again, one tick asks all
// three (5 to 8).
TEST_F(TrayTest, HiddenWindowAsksForTheFirstPageOnlyAndKeepsTheLastWirelessReading) {
    tick();
    ASSERT_EQ(transport->targets().size(), 3u);
    const std::string broadcast = host.fieldText(Field::broadcastStateBox);

    tray.toggleMainWindow();
    EXPECT_EQ(host.events.back(), "hide");
    tick();
    tick();
    EXPECT_EQ(transport->targets().size(), 5u);
    EXPECT_EQ(transport->targets().back(), std::string(kStatusPage));
    ASSERT_TRUE(context.routerStatus);
    EXPECT_EQ(context.routerStatus->broadcastOn, std::optional<bool>(true));
    EXPECT_EQ(context.routerStatus->stationTotal, std::optional<int>(2));
    EXPECT_EQ(host.fieldText(Field::broadcastStateBox), broadcast);

    tray.toggleMainWindow();
    EXPECT_EQ(std::vector<std::string>(host.events.end() - 2, host.events.end()),
              (std::vector<std::string>{"show", "activate"}));
    tick();
    EXPECT_EQ(transport->targets().size(), 8u);
}

// The hook records the newest icon while the message is up. This proves the icon changed to
// loginRefused before the message waited, and that only one notice went out.
TEST_F(TrayTest, RefusedLoginIsInTheTrayBeforeItsMessageWaitsForAClick) {
    tick();
    std::vector<TrayState> duringMessage;
    host.duringMessage = [&] { duringMessage.push_back(host.trayIcons.back().first); };
    transport->answer(std::string(kStatusPage), answeredResponse(401, ""));
    tick();
    EXPECT_EQ(duringMessage, std::vector{TrayState::loginRefused});
    EXPECT_EQ(noticeTitles().size(), 1u);
}

// The refusal sets the refresh period to 0, so the next tick sends nothing. Cancelling the login
// window changes nothing. Saving it restores the period and runs a pass at once, which takes the
// targets from 1 to 4.
TEST_F(TrayTest, ChangeLoginAfterARefusedLoginStartsTheRefreshAtOnce) {
    transport->answer(std::string(kStatusPage), answeredResponse(401, ""));
    host.refreshPeriod = kRefreshPeriodMs;
    tick();
    ASSERT_EQ(host.refreshPeriod, 0u);
    tick();  // a tick after the refusal asks nothing
    ASSERT_EQ(transport->targets().size(), 1u);

    // Closed by its close box: nothing changes.
    host.loginWindowSaves = false;
    tray.run(TrayCommand::changeLogin);
    EXPECT_EQ(host.loginWindowUses, std::vector{LoginWindowUse::changeLogin});
    EXPECT_EQ(host.refreshPeriod, 0u);
    EXPECT_EQ(transport->targets().size(), 1u);

    // Saved: the window's OK has saved and loaded the new login.
    serve(4, 1000);
    host.loginWindowSaves = true;
    host.loginWindow = [this] {
        context.login.password = "right";
        ASSERT_TRUE(saveLogin(context.login, context.settingsFile).saved);
    };
    tray.run(TrayCommand::changeLogin);
    EXPECT_EQ(host.refreshPeriod, kRefreshPeriodMs);
    EXPECT_EQ(transport->targets().size(), 4u);
    EXPECT_EQ(context.lastPass.result, PassRecord::Result::reachable);
    EXPECT_EQ(host.trayIcons.back().first, TrayState::broadbandUp);
    // Asked with the new login, not the refused one.
    EXPECT_NE(transport->requests().back().headers, transport->requests().front().headers);
}

// Answering no sends nothing, so the targets stay at 3. Answering yes sends the reboot and shows a
// magenta status line. Sixty seconds without the router, then an answer with uptime 20, give only
// the restart-done notice and no unreachable one.
TEST_F(TrayTest, RebootAskedForIsSentOnceAndItsOutageEndsInOneBackNotice) {
    tick();
    host.answersYes = false;
    tray.run(TrayCommand::rebootRouter);
    EXPECT_EQ(host.questions, std::vector{std::string(texts::kRebootQuestion)});
    EXPECT_EQ(transport->targets().size(), 3u);

    host.answersYes = true;
    tray.run(TrayCommand::rebootRouter);
    EXPECT_EQ(transport->targets().back(), kRebootTarget);
    EXPECT_EQ(host.statusLines.back().second, kMagenta);

    // Away for a minute: longer than the unreachable threshold, inside the restart's grace.
    routerGone();
    for (int i = 0; i < 20; ++i) {
        tick();
    }
    serve(4, 20);
    tick();
    tick();
    EXPECT_EQ(noticeTitles(), std::vector{std::string(texts::kRestartDoneTitle)});
}

// The reboot request is answered 500, so the status line turns red. The 36-second outage that
// follows is then told as unreachable, as it would be without a reboot.
TEST_F(TrayTest, RebootTheRouterNeverTookLeavesTheOutageToBeTold) {
    tick();
    transport->answer(kRebootTarget, answeredResponse(500, ""));
    tray.run(TrayCommand::rebootRouter);
    EXPECT_EQ(host.statusLines.back().second, kRed);

    routerGone();
    for (int i = 0; i < 12; ++i) {
        tick();
    }
    EXPECT_EQ(noticeTitles(), std::vector{std::string(texts::kUnreachableTitle)});
}

// A directory in the log's place makes writing it fail. The failure is told once, right after the
// first event's notice, and the later events are still notified.
TEST_F(TrayTest, EventLogThatCannotBeWrittenIsToldOnceAndTheEventsStillNotified) {
    std::filesystem::create_directory(folder.path() / std::filesystem::path(kEventLogFileName));
    tick();
    for (const int code : {3, 4, 3}) {
        serve(code, 1000);
        tick();
    }
    const std::vector<std::string> titles = noticeTitles();
    ASSERT_EQ(titles.size(), 4u);
    EXPECT_EQ(titles[0], texts::kLinkDownTitle);
    EXPECT_EQ(titles[1], texts::kEventLogFailedTitle);
    EXPECT_EQ(titles[2], texts::kLinkBackTitle);
    EXPECT_EQ(titles[3], texts::kLinkDownTitle);
}

// Without startUpOver, toggling shows, hides and records nothing.
TEST(TrayMenuTest, ClickBeforeStartUpIsOverLeavesTheWindowToStartUp) {
    RecordingHost host;
    ProgramContext context{host, std::make_shared<ScriptedTransport>()};
    Tray tray(context);
    tray.toggleMainWindow();
    EXPECT_TRUE(host.events.empty());
    EXPECT_FALSE(context.mainWindowHidden);
}

// quit must be the last menu entry, and it produces the same close event as the main window's
// close box.
TEST(TrayMenuTest, QuitClosesTheMainWindowAsItsCloseBoxDoes) {
    RecordingHost host;
    ProgramContext context{host, std::make_shared<ScriptedTransport>()};
    Tray tray(context);
    ASSERT_EQ(trayMenu().back().command, TrayCommand::quit);
    tray.run(TrayCommand::quit);
    EXPECT_EQ(host.events, std::vector<std::string>{"close"});
}

// The tray as the program has it: the device list fed by the same passes.
class TrayWithDevicesTest : public TrayTest {
  protected:
    // Returns the targets requested after the first `from` ones. from must not exceed the current
    // count.
    std::vector<std::string> targetsSince(std::size_t from) const {
        const std::vector<std::string> all = transport->targets();
        return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
    }

    DeviceWatch devices{context};
    // Takes the passes over from the fixture's own tray.
    Tray watching{context, &devices};
};

// The hidden window's two ticks ask only the status page, so the new join waits. The first pass
// after showing the window brings it as a third notice.
TEST_F(TrayWithDevicesTest, JoinsAreNotifiedAfterTheLinksNewsAndWaitWhileTheWindowIsHidden) {
    tick();  // the first run's devices are the baseline
    ASSERT_TRUE(host.notices.empty());

    // The link's news comes before the device's of the same pass.
    serve(3, 1003);
    transport->answer(std::string(kWlanStationPage),
                      stationsPage({"00-11-22-33-44-55", "A4-83-E7-00-00-07"}));
    tick();
    ASSERT_EQ(host.notices.size(), 2u);
    EXPECT_EQ(host.notices[0].topic, NoticeTopic::broadband);
    EXPECT_EQ(host.notices[1].topic, NoticeTopic::device);
    EXPECT_NE(host.notices[1].body.find("A4-83-E7-00-00-07"), std::string::npos);

    // Hidden, a pass stays at one request, the device list's included.
    watching.toggleMainWindow();
    transport->answer(std::string(kWlanStationPage),
                      stationsPage({"00-11-22-33-44-55", "A4-83-E7-00-00-08"}));
    const std::size_t before = transport->targets().size();
    tick();
    tick();
    EXPECT_EQ(targetsSince(before), (std::vector<std::string>(2, std::string(kStatusPage))));
    EXPECT_EQ(host.notices.size(), 2u);

    watching.toggleMainWindow();
    tick();
    ASSERT_EQ(host.notices.size(), 3u);
    EXPECT_NE(host.notices[2].body.find("A4-83-E7-00-00-08"), std::string::npos);
}

// The fixture's tray was built without a device list, so only watching opens the devices window.
TEST_F(TrayWithDevicesTest, TheDeviceWindowOpensOnlyWhereThereIsADeviceList) {
    tray.run(TrayCommand::showDevices);
    EXPECT_TRUE(host.events.empty());
    watching.run(TrayCommand::showDevices);
    EXPECT_EQ(host.events, std::vector<std::string>{"devices"});
}

// The second tick comes 3 s after the first save, so the file still holds clock minus 3.
// endProgram throws ProcessEnded in the recording host, and its beforeEnd step writes the latest
// sighting.
TEST_F(TrayWithDevicesTest, TheProgramsEndKeepsTheLastSightings) {
    tick();
    tick();  // seen again, too soon after the last save to write the file for it
    const std::filesystem::path file = deviceNamesFileOf(context);
    const std::string mac = "00-11-22-33-44-55";
    ASSERT_EQ(loadDeviceNames(file, clock).devices.at(mac).lastSeen, clock - seconds(3));

    // endProgram hands the end to the host, which goes without destructors.
    ASSERT_TRUE(context.beforeEnd);
    EXPECT_THROW(endProgram(context, 0), testing::ProcessEnded);
    EXPECT_EQ(loadDeviceNames(file, clock).devices.at(mac).lastSeen, clock);
}

}  // namespace
}  // namespace routerdesk
