#include "status/status_reading.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <sstream>

#include "control/commands.h"
#include "status/refresh.h"
#include "status/status_texts.h"
#include "tests/support/case_name.h"
#include "tests/support/recording_host.h"
#include "tests/support/scripted_transport.h"
#include "tools/router-sim/firmware_page.h"
#include "tests/support/fixtures.h"

namespace routerdesk {
namespace {

using testing::RecordingHost;
using testing::ScriptedTransport;

const std::string kUntouched = "untouched";

std::string channel(std::string_view opening, std::string_view number) {
    return std::string(opening) + std::string(number) + std::string(texts::kChannelClose);
}

struct RealAnswer {
    const char* name;
    const char* statusFile;
    const char* networkFile;  // nullptr: not among the answers, so the request fails
    const char* stationFile;
    // Every field a pass writes; a field missing here must keep its text.
    std::map<Field, std::string> shown;
    Color linkColor;
    std::optional<std::int64_t> uptime;  // statusPara's seconds since the router started
};

// What the router's own pages show, read from their script (StatusRpm's document.write lines,
// WlanNetworkRpm's form filling, WlanStationRpm's count), in the program's texts:
// - wlanPara[0] == 0 ? Disable : Enable; wlanPara[2] == 15 ? "Auto (Current channel wlanPara[9])"
//   : wlanPara[2]; modes and widths by their string arrays; WDS 6 is "Disable".
// - WAN type 1 (Dynamic IP) with wanPara[8] == 3 shows DHCPStringArray[wanPara[10]], and 2 is
//   "WAN port is unplugged!". The online time row is only for dial-up types: wanPara[12] is "".
// - WlanNetworkRpm ticks "broadcast" by wlanPara[9]; WlanStationRpm writes wlanHostPara[0].
std::map<Field, std::string> wr740nFactory() {
    return {{Field::lanMacBox, "00-0A-EB-13-7B-00"},
            {Field::lanIpBox, "192.168.0.1"},
            {Field::lanMaskBox, "255.255.255.0"},
            {Field::wirelessStateBox, std::string(texts::kWirelessOn)},
            {Field::ssidBox, "TP-LINK_000000"},
            {Field::channelBox, channel(texts::kChannelAuto, "0")},
            {Field::modeBox, "11bgn mixed"},
            {Field::bandwidthBox, std::string(texts::kWidthAuto)},
            {Field::wdsStateBox, std::string(texts::kWdsOff)},
            {Field::wanMacBox, "00-00-00-00-00-00"},
            {Field::wanIpBox, "0.0.0.0"},
            {Field::wanMaskBox, "0.0.0.0"},
            {Field::wanGatewayBox, "0.0.0.0"},
            {Field::wanDnsBox, "0.0.0.0 , 0.0.0.0"},
            {Field::wanUptimeBox, ""},
            {Field::wanLinkBox, std::string(texts::kLinkNoCable)},
            {Field::broadcastStateBox, std::string(texts::kBroadcastOn)},
            {Field::stationCountLabel, std::string(texts::kStationCountPrefix) + "0"}};
}

std::map<Field, std::string> wr740nRadioOff() {
    std::map<Field, std::string> shown = wr740nFactory();
    shown[Field::wirelessStateBox] = texts::kWirelessOff;
    shown[Field::ssidBox] = "TestNet2";
    shown[Field::channelBox] = channel(texts::kChannelFixed, "0");  // the page shows "0"
    return shown;
}

std::map<Field, std::string> wr841n() {
    std::map<Field, std::string> shown = wr740nFactory();
    shown.erase(Field::broadcastStateBox);
    shown.erase(Field::stationCountLabel);
    shown[Field::lanMacBox] = "98-DE-D0-D4-05-C6";
    shown[Field::wirelessStateBox] = texts::kWirelessOff;
    shown[Field::ssidBox] = "TP-LINK_05C6";
    shown[Field::modeBox] = "11g only";
    shown[Field::bandwidthBox] = "20MHz";
    shown[Field::wanMacBox] = "98-DE-D0-D4-05-C7";
    return shown;
}

class RealAnswerTest : public ::testing::TestWithParam<RealAnswer> {
  protected:
    RealAnswerTest() {
        context.login = {"admin", "admin", "80", "192.168.0.1"};
        for (const Field field : kAllFields) {
            host.texts[field] = kUntouched;
        }
    }

    void serve(const char* file, std::string_view target) {
        if (file != nullptr) {
            transport->answer(std::string(target), testing::realRouterBody(file));
        }
    }

    static constexpr std::array kAllFields = {
        Field::lanMacBox,        Field::lanIpBox,          Field::lanMaskBox,
        Field::wirelessStateBox, Field::ssidBox,           Field::channelBox,
        Field::modeBox,          Field::bandwidthBox,      Field::wdsStateBox,
        Field::wanMacBox,        Field::wanIpBox,          Field::wanMaskBox,
        Field::wanGatewayBox,    Field::wanDnsBox,         Field::wanUptimeBox,
        Field::wanLinkBox,       Field::broadcastStateBox, Field::stationCountLabel};

    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    RecordingHost host;
    ProgramContext context{host, transport};
};

TEST_P(RealAnswerTest, PassShowsWhatTheRoutersOwnPagesShow) {
    const RealAnswer& a = GetParam();
    serve(a.statusFile, kStatusPage);
    serve(a.networkFile, kWlanNetworkPage);
    serve(a.stationFile, kWlanStationPage);
    refreshStatus(context);

    for (const Field field : kAllFields) {
        const auto expected = a.shown.find(field);
        EXPECT_EQ(host.texts[field], expected == a.shown.end() ? kUntouched : expected->second)
            << "field " << static_cast<int>(field);
    }
    if (a.shown.contains(Field::wanLinkBox)) {
        EXPECT_EQ(host.colors[Field::wanLinkBox], a.linkColor);
    } else {
        EXPECT_FALSE(host.colors.contains(Field::wanLinkBox));
    }
    ASSERT_TRUE(context.routerStatus);
    EXPECT_EQ(context.routerStatus->routerUptimeSeconds, a.uptime);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RealAnswerTest,
    ::testing::Values(
        RealAnswer{"wr740n_factory", "wr740n-v4-en/StatusRpm.http",
                   "wr740n-v4-en/WlanNetworkRpm.http", "wr740n-v4-en/WlanStationRpm_Page1.http",
                   wr740nFactory(), kRed, 2486},
        RealAnswer{"wr740n_radio_off", "wr740n-v4-en/StatusRpm_after_wlan_disable.http",
                   "wr740n-v4-en/WlanNetworkRpm_after_Save.http",
                   "wr740n-v4-en/WlanStationRpm_Page1.http", wr740nRadioOff(), kRed, 2501},
        RealAnswer{"wr841n_arrays_only", "wr841n-v11-en/StatusRpm_arrays.htm", nullptr, nullptr,
                   wr841n(), kRed, 446},
        // Refusal pages hold no array: whatever else a refusal does, it shows
        // nothing of a router it could not read.
        RealAnswer{"wr740n_wrong_password",
                   "wr740n-v4-en/401_wrong_password.http",
                   "wr740n-v4-en/501_unknown_page.http",
                   "wr740n-v4-en/501_unknown_page.http",
                   {},
                   kBlack,
                   std::nullopt}),
    testing::CaseName());

TEST_F(RealAnswerTest, RawCodesOfTheFactoryState) {
    serve("wr740n-v4-en/StatusRpm.http", kStatusPage);
    serve("wr740n-v4-en/WlanNetworkRpm.http", kWlanNetworkPage);
    serve("wr740n-v4-en/WlanStationRpm_Page1.http", kWlanStationPage);
    refreshStatus(context);
    ASSERT_TRUE(context.routerStatus);
    const StatusReading& r = *context.routerStatus;
    EXPECT_EQ(r.dialect, FirmwareDialect::english);
    EXPECT_EQ(r.linkState, LinkState::noCable);
    EXPECT_EQ(r.wdsCode, 6);
    EXPECT_EQ(r.radioOn, true);
    EXPECT_EQ(r.broadcastOn, true);
    EXPECT_EQ(r.channelCode, 15);
    EXPECT_EQ(r.modeCode, 5);
    EXPECT_EQ(r.widthCode, 2);
    EXPECT_EQ(r.stationTotal, 0);
    EXPECT_EQ(r.wanAddress, "0.0.0.0");
}

// A pass whose status page fails keeps the dialect the router was last read in, so that a
// command sent after it does not turn an English router's Auto channel into channel 0.
TEST_F(RealAnswerTest, FailedStatusPageKeepsTheDialectForTheCommands) {
    serve("wr740n-v4-en/StatusRpm.http", kStatusPage);
    refreshStatus(context);
    transport->answer(std::string(kStatusPage), HttpResponse{});  // unreachable
    refreshStatus(context);
    ASSERT_TRUE(context.routerStatus);
    EXPECT_EQ(context.routerStatus->dialect, FirmwareDialect::english);
    EXPECT_EQ(displayedWirelessSettings(host, lastDialect(context)).channel, "15");
}

// English WAN arrays built by hand: the states the real answers do not show.
struct LinkCase {
    const char* name;
    int type;
    const char* address;
    int dhcpButton;
    int dhcpState;
    int dialState;
    int dot1xButton;
    int dot1xState;
    LinkState state;
};

std::string englishStatusPage(const LinkCase& c) {
    std::ostringstream page;
    page << "var lanPara = new Array(\n\"00-0A-EB-13-7B-00\", \"192.168.0.1\", "
            "\"255.255.255.0\", \n0,0 );\n"
         // wanPara[0] reads "Link Up" whatever the cable: it must not count.
         << "var wanPara = new Array(\n4, \"00-0A-EB-13-7B-01\", \"" << c.address << "\", "
         << c.type << ", \"255.255.255.0\", " << c.dot1xButton << ", " << c.dot1xState
         << ", \"10.0.0.1\", " << c.dhcpButton << ", 1, " << c.dhcpState
         << ", \"10.0.0.1 , 10.0.0.2\", \"0 day(s) 01:02:03\", " << c.dialState
         << ", 0, \"0.0.0.0\", \"0.0.0.0\", 0, 0, 0, 0, 0, \n0,0 );\n";
    return page.str();
}

class EnglishLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(EnglishLinkTest, LinkStateFollowsWhatTheRoutersPageSays) {
    const LinkCase& c = GetParam();
    const StatusReading r = readStatusPage(englishStatusPage(c), FirmwareDialect::chinese);
    ASSERT_EQ(r.dialect, FirmwareDialect::english);
    EXPECT_EQ(r.linkState, c.state);
    if (c.state == LinkState::unknown) {
        EXPECT_FALSE(r.wanLink);  // the field keeps its text and colour
        return;
    }
    ASSERT_TRUE(r.wanLink);
    EXPECT_EQ(r.wanLink->color, c.state == LinkState::up ? kBlack : kRed);
    const std::map<LinkState, std::string_view> text = {
        {LinkState::up, texts::kLinkUp},
        {LinkState::offline, texts::kLinkOffline},
        {LinkState::noCable, texts::kLinkNoCable},
        {LinkState::noServer, texts::kLinkNoServer},
        {LinkState::dialling, texts::kLinkDialling}};
    EXPECT_EQ(r.wanLink->text, text.at(c.state));
}

// type: 1 dynamic, 2 static, 3 PPPoE, 4 802.1X + dynamic, 6 BigPond, 7 L2TP, 8 PPTP.
// DHCP button 3 shows the client state alone, 1 with "Release", 0 shows nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, EnglishLinkTest,
    ::testing::Values(
        LinkCase{"dynamic_unplugged", 1, "0.0.0.0", 3, 2, 0, 0, 0, LinkState::noCable},
        LinkCase{"dynamic_obtaining", 1, "0.0.0.0", 3, 1, 0, 0, 0, LinkState::noServer},
        LinkCase{"dynamic_leased", 1, "10.0.0.5", 1, 0, 0, 0, 0, LinkState::up},
        LinkCase{"dynamic_without_address", 1, "0.0.0.0", 2, 0, 0, 0, 0, LinkState::unknown},
        LinkCase{"unplugged_state_not_shown_without_button", 1, "10.0.0.5", 0, 2, 0, 0, 0,
                 LinkState::up},
        LinkCase{"static", 2, "10.0.0.5", 0, 0, 0, 0, 0, LinkState::up},
        LinkCase{"pppoe_down", 3, "0.0.0.0", 0, 0, 0, 0, 0, LinkState::offline},
        LinkCase{"pppoe_down_with_stale_address", 3, "10.0.0.5", 0, 0, 0, 0, 0, LinkState::offline},
        LinkCase{"pppoe_up", 3, "10.0.0.5", 0, 0, 1, 0, 0, LinkState::up},
        LinkCase{"pppoe_connecting", 3, "0.0.0.0", 0, 0, 2, 0, 0, LinkState::dialling},
        LinkCase{"pppoe_unplugged", 3, "0.0.0.0", 3, 2, 1, 0, 0, LinkState::noCable},
        LinkCase{"bigpond_connecting", 6, "0.0.0.0", 0, 0, 2, 0, 0, LinkState::dialling},
        LinkCase{"l2tp_down", 7, "0.0.0.0", 0, 0, 0, 0, 0, LinkState::offline},
        LinkCase{"pptp_up", 8, "10.0.0.5", 0, 0, 1, 0, 0, LinkState::up},
        LinkCase{"dot1x_not_logged_in", 4, "10.0.0.5", 1, 0, 0, 2, 1, LinkState::offline},
        LinkCase{"dot1x_logged_in", 4, "10.0.0.5", 1, 0, 0, 1, 3, LinkState::up},
        LinkCase{"unknown_type", 9, "10.0.0.5", 0, 0, 1, 0, 0, LinkState::unknown}),
    testing::CaseName());

TEST(EnglishWirelessTest, CodesOnlyThatFirmwareWrites) {
    const auto page = [](std::string_view channelCode, std::string_view wds) {
        std::string p =
            "var lanPara = new Array(\n\"m\", \"i\", \"k\", \n0,0 );\n"
            "var wlanPara = new Array(\n1,\n\"Net, \"one\"\",\n";
        p += channelCode;
        p += ",\n5,\n\"m\",\n\"i\",\n3,\n8,\n53,\n11,\n";
        p += wds;
        p += ",\n\"\",\n\"\",\n\"\",\n0,0 );\n";
        return p;
    };
    StatusReading r = readStatusPage(page("6", "2"), FirmwareDialect::chinese);
    // A comma and quotes inside the SSID stay in it: the value runs to its closing quote.
    EXPECT_EQ(r.ssid, "Net, \"one\"");
    EXPECT_EQ(r.channel, channel(texts::kChannelFixed, "6"));
    EXPECT_EQ(r.bandwidth, "40MHz");
    EXPECT_EQ(r.wdsState, texts::kWdsJoin);  // Join has no Chinese code of its own

    r = readStatusPage(page("15", "7"), FirmwareDialect::chinese);
    EXPECT_EQ(r.channel, channel(texts::kChannelAuto, "11"));
    EXPECT_FALSE(r.wdsState);  // "Invalid" on the router's page: the field keeps its text
    EXPECT_FALSE(r.wdsCode);

    r = readStatusPage(page("x", "0"), FirmwareDialect::chinese);
    EXPECT_FALSE(r.channel);
    EXPECT_EQ(r.wdsState, texts::kWdsInit);
}

// What is not a count of seconds tells no uptime, rather than a wrong one.
TEST(UptimeReadingTest, NoUptimeFromWhatIsNotACount) {
    using sim::ScriptValue;
    for (const std::string_view uptime : {"-5", "12x", "", "99999999999999999999"}) {
        std::vector<ScriptValue> values(4, ScriptValue::number(1));
        values.push_back(ScriptValue{std::string(uptime), false});
        const std::string page = sim::renderEnglishFirmwarePage(
            {sim::renderScriptArray("statusPara", values, sim::ArrayLayout::linePerValue),
             sim::renderScriptArray(
                 "lanPara",
                 {ScriptValue::quote("m"), ScriptValue::quote("i"), ScriptValue::quote("k")},
                 sim::ArrayLayout::rows)},
            "Status");
        EXPECT_FALSE(readStatusPage(page, FirmwareDialect::english).routerUptimeSeconds) << uptime;
    }
}

// A Chinese page is read as it always was, whatever dialect the router was read in before.
TEST(ChineseReadingTest, ChinesePageAfterAnEnglishOne) {
    using sim::ScriptValue;
    const std::string page = sim::renderFirmwarePage({sim::renderScriptArray(
        "lanPara", {ScriptValue::quote("m"), ScriptValue::quote("i"), ScriptValue::quote("k")})});
    const StatusReading r = readStatusPage(page, FirmwareDialect::english);
    EXPECT_EQ(r.dialect, FirmwareDialect::chinese);
    EXPECT_EQ(r.lanIp, "\ni");
}

}  // namespace
}  // namespace routerdesk
