/*
 * Drives the status refresh against pages rendered by the router simulator and served by
 * ScriptedTransport, then checks what RecordingHost received: field texts and colours, status
 * lines, messages, writes, the refresh period and dispatch counts. RefreshTest wires the host and
 * transport into a ProgramContext, and serve scripts the three pages a pass asks for in order:
 * status, wireless network and station list. refreshStatus only fills fields. handleRefreshTick
 * also sets the status line, stops the timer on a refused login and skips ticks that arrive while
 * a pass is under way. Parameterised suites tabulate how codes map to texts and how the answer to
 * page 1 decides the outcome.
 */
#include "tests/support/case_name.h"
#include "status/refresh.h"

#include <gtest/gtest.h>

#include <ctime>

#include "control/command_texts.h"
#include "control/commands.h"
#include "status/outcome_texts.h"
#include "status/status_texts.h"
#include "tests/support/recording_host.h"
#include "tests/support/scripted_transport.h"
#include "tools/router-sim/firmware_page.h"
#include "tests/support/fixtures.h"

namespace routerdesk {
namespace {

using sim::ScriptValue;
using sim::script_values::n;
using sim::script_values::q;
using sim::script_values::Values;
using testing::answeredResponse;
using testing::RecordingHost;
using testing::ScriptedTransport;

// Raw bytes above 0x7F; the SSID field must show them unchanged after the leading LF.
const std::string kSsid = "\xCE\xD2\xB5\xC4\xCD\xF8";  // 我的网

// MAC, IP and mask, read into the three LAN fields in that order.
Values lanValues() {
    return {q("00-0A-EB-13-7B-00"), q("192.168.1.1"), q("255.255.255.0")};
}

// With these codes the defaults read as follows: mode 5 as 11bgn mixed, width 2 as auto, WDS 0 as
// off, and channel 0 as the auto text followed by the current channel 6.
Values wlanValues() {
    // radio, SSID, channel (0 = auto), mode, MAC, IP, width, 8, rate, current channel, WDS
    return {n(1), q(kSsid), n(0), n(5), q("00-0A-EB-13-7B-01"), q("192.168.1.1"), n(2),
            n(8), n(71),    n(6), n(0)};
}

// Status 4 reads as link up. The quoted DNS text holds a comma, which splits it into two pieces
// and moves every later value one piece on.
Values wanValues() {
    return {n(4),
            q("00-0A-EB-13-7B-02"),
            q("10.1.2.3"),
            n(2),
            q("255.255.255.0"),
            n(0),
            n(0),
            q("10.1.2.1"),
            n(1),
            n(0),
            n(0),
            q("8.8.8.8 , 8.8.4.4"),
            q("0 day(s) 01:02:03"),
            n(1),
            n(0),
            n(0),
            n(0),
            n(0),
            n(0)};
}

// Only the LAN, wireless and WAN arrays change between tests; statusPara and statistList stay
// fixed.
std::string statusPage(const Values& lan, const Values& wlan, const Values& wan) {
    return sim::renderFirmwarePage({sim::renderScriptArray("statusPara", {n(1), n(1), n(22)}),
                                    sim::renderScriptArray("lanPara", lan),
                                    sim::renderScriptArray("wlanPara", wlan),
                                    sim::renderScriptArray("statistList", {n(5), n(6)}),
                                    sim::renderScriptArray("wanPara", wan)});
}

// Of the 28 values, only the SSID, index 8 and the broadcast code at 9 are set. Broadcast 1 reads
// as on, 0 as off, and 2 leaves the field as it was.
std::string networkPage(int broadcast) {
    Values wlan(28, n(0));
    wlan[3] = q(kSsid);
    wlan[8] = n(1);
    wlan[9] = n(broadcast);
    return sim::renderFirmwarePage({sim::renderScriptArray("wlanPara", wlan)});
}

// The first wlanHostPara value is the station count shown in the label, so 3 becomes the prefix
// plus "\n3".
std::string stationPage(int stations) {
    return sim::renderFirmwarePage(
        {sim::renderScriptArray("wlanHostPara", {n(stations), n(1), n(8), n(5000), n(4)}),
         sim::renderScriptArray("hostList", {q("00-11-22-33-44-55"), n(5), n(10), n(20)})});
}

class RefreshTest : public ::testing::Test {
  protected:
    RefreshTest() { context.login = {"admin", "admin", "80", "192.168.1.1"}; }

    // Keys by page target. An empty body is still an answer that merely holds no arrays, so the
    // fields it would fill keep their text.
    void serve(const std::string& status, const std::string& network, const std::string& station) {
        transport->answer(std::string(kStatusPage), status);
        transport->answer(std::string(kWlanNetworkPage), network);
        transport->answer(std::string(kWlanStationPage), station);
    }
    void serveDefault(const Values& wan = wanValues()) {
        serve(statusPage(lanValues(), wlanValues(), wan), networkPage(1), stationPage(3));
    }
    std::string text(Field f) { return host.fieldText(f); }

    // Shared so that the context and the test use one transport; answers added after construction
    // still reach the pass.
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    RecordingHost host;
    // Declared after host and transport because it is built from them, and members are built in
    // declaration order.
    ProgramContext context{host, transport};
};

// Multi-line arrays start each value on a new line, so every text field keeps the LF before its
// value.
TEST_F(RefreshTest, FullPassFillsEveryField) {
    serveDefault();
    refreshStatus(context);

    EXPECT_EQ(text(Field::lanMacBox), "\n00-0A-EB-13-7B-00");
    EXPECT_EQ(text(Field::lanIpBox), "\n192.168.1.1");
    EXPECT_EQ(text(Field::lanMaskBox), "\n255.255.255.0");
    EXPECT_EQ(text(Field::wirelessStateBox), texts::kWirelessOn);
    EXPECT_EQ(text(Field::ssidBox), "\n" + kSsid);
    EXPECT_EQ(text(Field::channelBox), std::string(texts::kChannelAuto) + "\n6) ");
    EXPECT_EQ(text(Field::modeBox), "11bgn mixed");
    EXPECT_EQ(text(Field::bandwidthBox), texts::kWidthAuto);
    EXPECT_EQ(text(Field::wdsStateBox), texts::kWdsOff);
    EXPECT_EQ(text(Field::wanMacBox), "\n00-0A-EB-13-7B-02");
    EXPECT_EQ(text(Field::wanIpBox), "\n10.1.2.3");
    EXPECT_EQ(text(Field::wanMaskBox), "\n255.255.255.0");
    EXPECT_EQ(text(Field::wanGatewayBox), "\n10.1.2.1");
    EXPECT_EQ(text(Field::wanDnsBox), "\n8.8.8.8 , 8.8.4.4");
    EXPECT_EQ(text(Field::wanUptimeBox), "\n0 day(s) 01:02:03");
    EXPECT_EQ(text(Field::wanLinkBox), texts::kLinkUp);
    EXPECT_EQ(host.colors[Field::wanLinkBox], kBlack);
    EXPECT_EQ(text(Field::broadcastStateBox), texts::kBroadcastOn);
    EXPECT_EQ(text(Field::stationCountLabel), std::string(texts::kStationCountPrefix) + "\n3");
    // The pass asks for the three pages in this order, and for the station list it asks for page
    // 1.
    EXPECT_EQ(transport->targets(),
              (std::vector<std::string>{"/userRpm/StatusRpm.htm", "/userRpm/WlanNetworkRpm.htm",
                                        "/userRpm/WlanStationRpm.htm?Page=1"}));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.statusLines.empty());  // only the tick shows the notice
    EXPECT_EQ(host.dispatches, 2);          // the two yields
}

TEST_F(RefreshTest, OneLineArraysReadTheSame) {
    // Some firmware writes all values on one line; pieces then begin with a blank, not LF.
    serve(sim::renderFirmwarePage(
              {sim::renderScriptArray("lanPara", lanValues(), sim::ArrayLayout::oneLine)}),
          "", "");
    refreshStatus(context);
    EXPECT_EQ(text(Field::lanMacBox), "00-0A-EB-13-7B-00");
    // The first piece follows the array's opening and gets no blank; the others keep the blank
    // after their comma.
    EXPECT_EQ(text(Field::lanIpBox), " 192.168.1.1");
}

// The byte text in page 1 acts as a refused login. The pass stops after one request and writes no
// field, so pages 2 and 3 are never asked.
TEST_F(RefreshTest, LoginFailureStopsTimerWithOneMessageAndWritesNothing) {
    host.refreshPeriod = kRefreshPeriodMs;
    serve(sim::renderFirmwarePage({sim::renderScriptArray("lanPara", lanValues())},
                                  "\xB5\xC7\xC2\xBC\xCA\xA7\xB0\xDC"),
          networkPage(1), stationPage(3));
    handleRefreshTick(context);
    EXPECT_EQ(host.refreshPeriod, 0u);
    EXPECT_EQ(host.messages, std::vector<std::string>{std::string(texts::kLoginFailedMessage)});
    EXPECT_TRUE(host.writes.empty());
    EXPECT_EQ(transport->targets().size(), 1u);
    ASSERT_EQ(host.statusLines.size(), 1u);
    EXPECT_EQ(host.statusLines[0], std::make_pair(std::string(texts::kLoginRefusedStatus), kRed));
}

// Only page 2 is answered and pages 1 and 3 fail. All three are still asked, and page 2 still sets
// the broadcast field.
TEST_F(RefreshTest, FailedPagesLeaveFieldsAndLabelAsTheyWere) {
    host.texts[Field::lanIpBox] = "old";
    host.texts[Field::stationCountLabel] = "caption";
    transport->answer(std::string(kWlanNetworkPage), networkPage(0));
    refreshStatus(context);  // pages 1 and 3 fail
    EXPECT_EQ(text(Field::lanIpBox), "old");
    EXPECT_EQ(text(Field::stationCountLabel), "caption");
    EXPECT_EQ(text(Field::broadcastStateBox), texts::kBroadcastOff);
    EXPECT_EQ(transport->targets().size(), 3u);
}

TEST_F(RefreshTest, MinimumPieceCounts) {
    Values wlan = wlanValues();  // 11 values + the closing "0,0" make 13 pieces
    wlan.resize(9);              // 9 + 2 = 11 pieces: below the wireless minimum
    Values wan = wanValues();
    wan.resize(14);  // 14 + 2 = 16 pieces: exactly the WAN minimum
    serve(statusPage(lanValues(), wlan, wan), "", "");
    refreshStatus(context);
    // Too few pieces, so the SSID field is not written and keeps its empty starting text.
    EXPECT_EQ(text(Field::ssidBox), "");
    // At exactly the minimum, the WAN fields are read as far as the uptime.
    EXPECT_EQ(text(Field::wanLinkBox), texts::kLinkUp);
    EXPECT_EQ(text(Field::wanUptimeBox), "\n0 day(s) 01:02:03");
}

struct CodedCase {
    const char* name;
    std::size_t index;  // into wlanValues()
    ScriptValue value;
    Field field;
    std::string expected;  // "" = keeps its previous text ("previous")
};

class WirelessRowTest : public RefreshTest, public ::testing::WithParamInterface<CodedCase> {};

// Seeding "previous" tells a code that writes nothing apart from one that writes an empty text.
TEST_P(WirelessRowTest, CodeSelectsTextOrKeepsField) {
    const CodedCase& c = GetParam();
    host.texts[c.field] = "previous";
    Values wlan = wlanValues();
    wlan[c.index] = c.value;
    serve(statusPage(lanValues(), wlan, wanValues()), "", "");
    refreshStatus(context);
    EXPECT_EQ(text(c.field), c.expected.empty() ? "previous" : c.expected);
}

// Only the bare codes in each table select a text. Unknown, two-digit or quoted modes keep the
// field. Width 0 is unknown while 2 is auto. Any channel value but 0, even an empty quoted one,
// reads as fixed, and the current channel text stays "\n6) ".
INSTANTIATE_TEST_SUITE_P(
    Rows, WirelessRowTest,
    ::testing::Values(
        CodedCase{"radio_off", 0, n(0), Field::wirelessStateBox, std::string(texts::kWirelessOff)},
        CodedCase{"radio_unknown", 0, n(7), Field::wirelessStateBox, ""},
        CodedCase{"mode_11b", 3, n(1), Field::modeBox, "11b only"},
        CodedCase{"mode_11g", 3, n(2), Field::modeBox, "11g only"},
        CodedCase{"mode_11n", 3, n(3), Field::modeBox, "11n only"},
        CodedCase{"mode_11bg", 3, n(4), Field::modeBox, "11bg mixed"},
        CodedCase{"mode_unknown", 3, n(6), Field::modeBox, ""},
        CodedCase{"mode_two_digits", 3, n(11), Field::modeBox, ""},
        CodedCase{"mode_quoted", 3, q("1"), Field::modeBox, ""},
        CodedCase{"width_20", 6, n(1), Field::bandwidthBox, "20MHz"},
        CodedCase{"width_40", 6, n(3), Field::bandwidthBox, "40MHz"},
        CodedCase{"width_unknown", 6, n(0), Field::bandwidthBox, ""},
        CodedCase{"wds_init", 10, n(1), Field::wdsStateBox, std::string(texts::kWdsInit)},
        CodedCase{"wds_scan", 10, n(2), Field::wdsStateBox, std::string(texts::kWdsScan)},
        CodedCase{"wds_auth", 10, n(3), Field::wdsStateBox, std::string(texts::kWdsAuth)},
        CodedCase{"wds_assoc", 10, n(4), Field::wdsStateBox, std::string(texts::kWdsAssoc)},
        CodedCase{"wds_run", 10, n(5), Field::wdsStateBox, std::string(texts::kWdsRun)},
        CodedCase{"wds_unknown", 10, n(6), Field::wdsStateBox, ""},
        CodedCase{"channel_fixed", 2, n(11), Field::channelBox,
                  std::string(texts::kChannelFixed) + "\n6) "},
        CodedCase{"channel_empty_is_fixed", 2, q(""), Field::channelBox,
                  std::string(texts::kChannelFixed) + "\n6) "}),
    testing::CaseName());

// A comma inside the quoted SSID splits it like any separator. The SSID field gets only what comes
// before it, and every later piece moves one on.
TEST_F(RefreshTest, SsidWithCommaShiftsLaterRows) {
    Values wlan = wlanValues();
    wlan[1] = q("a,b");
    serve(statusPage(lanValues(), wlan, wanValues()), "", "");
    refreshStatus(context);
    EXPECT_EQ(text(Field::ssidBox), "\na");
    // Piece 3 is now the channel value 0 and piece 9 the rate 71: mode is not a known code
    // ("\n0") and stays, the channel text shows the shifted piece.
    EXPECT_EQ(text(Field::modeBox), "");
    EXPECT_EQ(text(Field::channelBox), std::string(texts::kChannelFixed) + "\n71) ");
}

struct LinkCase {
    const char* name;
    int wanStatus;
    int connection;
    std::string text;  // "" = unchanged
    Color color;
};

class LinkStateTest : public RefreshTest, public ::testing::WithParamInterface<LinkCase> {};

// An unusual seed colour shows whether the colour was written along with the text.
TEST_P(LinkStateTest, FollowsTheTableInOrder) {
    const LinkCase& c = GetParam();
    host.texts[Field::wanLinkBox] = "previous";
    host.colors[Field::wanLinkBox] = 0x123456;
    Values wan = wanValues();
    wan[0] = n(c.wanStatus);
    wan[13] = n(c.connection);  // piece 14 once the DNS text has been split in two
    serveDefault(wan);
    refreshStatus(context);
    EXPECT_EQ(text(Field::wanLinkBox), c.text.empty() ? "previous" : c.text);
    EXPECT_EQ(host.colors[Field::wanLinkBox], c.text.empty() ? 0x123456 : c.color);
}

// Status 4 means up, in black, whatever the connection code. With status 3, the connection code
// picks a red text: 0 offline, 6 no cable, 4 no server, 2 dialling. Status 3 with code 5, and
// status 1, change neither text nor colour.
INSTANTIATE_TEST_SUITE_P(
    Rows, LinkStateTest,
    ::testing::Values(LinkCase{"up_whatever_state", 4, 5, std::string(texts::kLinkUp), kBlack},
                      LinkCase{"offline", 3, 0, std::string(texts::kLinkOffline), kRed},
                      LinkCase{"no_cable", 3, 6, std::string(texts::kLinkNoCable), kRed},
                      LinkCase{"no_server", 3, 4, std::string(texts::kLinkNoServer), kRed},
                      LinkCase{"dialling", 3, 2, std::string(texts::kLinkDialling), kRed},
                      LinkCase{"down_unknown_state", 3, 5, "", 0},
                      LinkCase{"unknown_status", 1, 0, "", 0}),
    testing::CaseName());

// The two DNS pieces come back joined with the comma and the blanks around it, even with nothing
// after them.
TEST_F(RefreshTest, DnsKeepsWhatStandsAroundEachPiece) {
    Values wan = wanValues();
    wan[11] = q("8.8.8.8 , ");
    serveDefault(wan);
    refreshStatus(context);
    EXPECT_EQ(text(Field::wanDnsBox), "\n8.8.8.8 , ");
}

// Only page 2 has content, and its code 2 has no text, so the field keeps its seed.
TEST_F(RefreshTest, BroadcastUnknownCodeKeepsField) {
    host.texts[Field::broadcastStateBox] = "previous";
    serve("", networkPage(2), "");
    refreshStatus(context);
    EXPECT_EQ(text(Field::broadcastStateBox), "previous");
}

// The delay makes the pass wait in dispatches, and each dispatch re-enters handleRefreshTick. More
// than two ticks prove re-entry happened, yet only one pass of three requests ran and one status
// line was set.
TEST_F(RefreshTest, TickDuringPendingPassIsSkipped) {
    serveDefault();
    transport->setDelay(std::chrono::milliseconds(30));
    int ticks = 0;
    host.onDispatch = [&] {
        ++ticks;
        handleRefreshTick(context);  // a timer tick arriving while the pass waits
    };
    handleRefreshTick(context);
    EXPECT_GT(ticks, 2);
    EXPECT_EQ(transport->targets().size(), 3u);  // one pass, not one per tick
    EXPECT_EQ(host.statusLines.size(), 1u);
    // Cleared once the pass ends, so the following tick is not skipped as well.
    EXPECT_FALSE(context.refreshUnderWay);
    host.onDispatch = nullptr;
    handleRefreshTick(context);  // the next tick after the pass runs normally
    EXPECT_EQ(transport->targets().size(), 6u);
}

// Builds the expected line: the opening, the reason, then either the no-good-pass text or the
// last-good-pass text with its time.
std::string unreachable(std::string_view reason, std::string_view since) {
    std::string line = std::string(texts::kUnreachableOpen) + std::string(reason);
    if (since.empty()) {
        return line + std::string(texts::kUnreachableNoGoodPass);
    }
    return line + std::string(texts::kUnreachableLastGoodPass) + std::string(since);
}

// A local wall-clock time of today, so that the status line's HH:MM:SS is known in any zone.
std::chrono::system_clock::time_point localTime(int hour, int minute, int second) {
    std::time_t now = std::time(nullptr);
    // localtime returns shared static storage, so the result is copied before it is changed.
    std::tm local = *std::localtime(&now);
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Lets mktime decide daylight saving, so the hour set here stays the local hour in any zone.
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

// How the router answered page 1 decides the status line, the timer and what else is asked.
struct PassCase {
    const char* name;
    HttpResponse page;  // every page gets this answer
    std::string line;
    Color color;
    bool timerRuns;
    bool loginMessage;
    // Page requests sent: 1 when the pass stops after page 1, otherwise 3.
    std::size_t requests;
    std::string_view bodyHolds = {};  // shows that a fixture's answer was read
};

class PassOutcomeTest : public RefreshTest, public ::testing::WithParamInterface<PassCase> {};

// Every page gets the same answer, and none of these answers yields arrays. The seeded SSID must
// therefore stay, and nothing may be written.
TEST_P(PassOutcomeTest, StatusLineTimerAndFields) {
    const PassCase& c = GetParam();
    // An empty bodyHolds is found at position 0, so only cases that name a text really check their
    // fixture.
    ASSERT_NE(c.page.body.find(c.bodyHolds), std::string::npos);
    for (std::string_view page : {kStatusPage, kWlanNetworkPage, kWlanStationPage}) {
        transport->answer(std::string(page), c.page);
    }
    // Set so the test can see whether the tick stopped the timer by setting the period to 0.
    host.refreshPeriod = kRefreshPeriodMs;
    host.texts[Field::ssidBox] = "kept";

    handleRefreshTick(context);

    ASSERT_EQ(host.statusLines.size(), 1u);
    EXPECT_EQ(host.statusLines[0], std::make_pair(c.line, c.color));
    EXPECT_EQ(host.refreshPeriod, c.timerRuns ? kRefreshPeriodMs : 0u);
    EXPECT_EQ(host.messages.size(), c.loginMessage ? 1u : 0u);
    EXPECT_EQ(transport->targets().size(), c.requests);
    EXPECT_TRUE(host.writes.empty());
    EXPECT_EQ(text(Field::ssidBox), "kept");
}

const std::string kLoginRefused(texts::kLoginRefusedStatus);

// A 401 with any body, or the byte text in a 200, is a refused login: red line, stopped timer, one
// message, one request. The no-authority page gets its own red line but keeps the timer and all
// three requests. A 501 still counts as an answer and shows the blue notice. Each transport
// failure names its reason, with no good pass yet.
INSTANTIATE_TEST_SUITE_P(
    Table, PassOutcomeTest,
    ::testing::Values(
        PassCase{
            "real_401_page",
            answeredResponse(401, testing::realRouterBody("wr740n-v4-en/401_wrong_password.http")),
            kLoginRefused, kRed, false, true, 1, "Login Incorrect"},
        PassCase{"401_any_body", answeredResponse(401, ""), kLoginRefused, kRed, false, true, 1},
        PassCase{"login_failed_text_in_200",
                 answeredResponse(200, "<p>\xB5\xC7\xC2\xBC\xCA\xA7\xB0\xDC</p>"), kLoginRefused,
                 kRed, false, true, 1},
        PassCase{"no_authority",
                 answeredResponse(
                     200, "<hr><h1><B>You have no authority to access this router!</B></h1><hr>"),
                 std::string(texts::kNoAuthorityStatus), kRed, true, false, 3},
        PassCase{"error_status_is_still_an_answer", answeredResponse(501, "Not Implemented"),
                 std::string(texts::kRefreshNotice), kBlue, true, false, 3},
        PassCase{"refused", failedResponse(TransportFailure::refused),
                 unreachable(texts::kReasonRefused, ""), kRed, true, false, 3},
        PassCase{"timed_out", failedResponse(TransportFailure::timedOut),
                 unreachable(texts::kReasonTimedOut, ""), kRed, true, false, 3},
        PassCase{"reset", failedResponse(TransportFailure::reset),
                 unreachable(texts::kReasonReset, ""), kRed, true, false, 3},
        PassCase{"garbage", failedResponse(TransportFailure::notHttp),
                 unreachable(texts::kReasonNotHttp, ""), kRed, true, false, 3},
        PassCase{"unresolved", failedResponse(TransportFailure::unresolved),
                 unreachable(texts::kReasonUnresolved, ""), kRed, true, false, 3}),
    testing::CaseName());

// The first pass succeeds at 14:03:22. The second fails on page 1 but still asks for pages 2 and
// 3, six requests in all. Its line names the earlier good pass rather than 14:03:25, and the
// fields keep their values. A good third pass brings back the blue notice.
TEST_F(RefreshTest, RouterGoingAwayKeepsFieldsAndNamesTheLastGoodPass) {
    context.now = [] { return localTime(14, 3, 22); };
    serveDefault();
    handleRefreshTick(context);
    const std::string ssid = text(Field::ssidBox);
    ASSERT_FALSE(ssid.empty());

    context.now = [] { return localTime(14, 3, 25); };  // no good pass at this time
    transport->fail(std::string(kStatusPage), TransportFailure::timedOut);
    handleRefreshTick(context);
    EXPECT_EQ(host.statusLines.back(),
              std::make_pair(unreachable(texts::kReasonTimedOut, "14:03:22"), kRed));
    EXPECT_EQ(text(Field::ssidBox), ssid);
    EXPECT_EQ(transport->targets().size(), 6u);

    serveDefault();
    handleRefreshTick(context);
    EXPECT_EQ(host.statusLines.back(), std::make_pair(std::string(texts::kRefreshNotice), kBlue));
}

// A tick queued before the timer stopped must not send, repeat the message or change the red line.
TEST_F(RefreshTest, TickAfterRefusedLoginSendsNothing) {
    transport->answer(std::string(kStatusPage), answeredResponse(401, ""));
    host.refreshPeriod = kRefreshPeriodMs;
    handleRefreshTick(context);
    ASSERT_EQ(host.refreshPeriod, 0u);
    const std::size_t sent = transport->requests().size();

    handleRefreshTick(context);  // a tick already queued when the timer stopped
    EXPECT_EQ(transport->requests().size(), sent);
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.statusLines.back(), std::make_pair(kLoginRefused, kRed));
}

// A hang-up handled while the pass waits sets its magenta line, and the ending pass leaves it in
// place. Only the next tick puts back the notice.
TEST_F(RefreshTest, CommandDuringPassKeepsItsLineUntilTheNextTick) {
    serveDefault();
    // Answered, so the hang-up command's request gets a reply instead of failing.
    transport->answer(std::string(kHangUpTarget), "");
    transport->setDelay(std::chrono::milliseconds(20));
    bool clicked = false;
    host.onDispatch = [&] {
        if (!clicked) {
            clicked = true;
            hangUp(context);  // a click handled while the pass waits
        }
    };
    handleRefreshTick(context);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(host.statusLines.back(), std::make_pair(std::string(texts::kHungUp), kMagenta));

    host.onDispatch = nullptr;
    handleRefreshTick(context);
    EXPECT_EQ(host.statusLines.back(), std::make_pair(std::string(texts::kRefreshNotice), kBlue));
}

}  // namespace
}  // namespace routerdesk
