// The same refresh pass and commands against the simulated router in both of its dialects: the
// Chinese firmware and the English one, which writes its arrays and codes in its own way.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "control/commands.h"
#include "platform/gbk.h"
#include "status/refresh.h"
#include "status/status_texts.h"
#include "tests/integration/sim_fixture.h"

namespace routerdesk {
namespace {

using testing::SimulatedRouterTest;

// One parameter of the dialect suite. The INSTANTIATE lambda below uses name as the test-name
// suffix, dialect goes to the simulator, and lead is what copied() puts in front of every value
// taken from the router's pages.
struct DialectCase {
    const char* name;
    sim::Dialect dialect;
    // What a copied value starts with: the Chinese firmware's line feed stays in the text shown.
    const char* lead;
};

// The test that dials waits 300 ms before it expects the link up, which is longer than the 200 ms
// given here.
sim::SimOptions optionsFor(sim::Dialect dialect) {
    sim::SimOptions options;
    options.timings = {std::chrono::milliseconds(200), std::chrono::milliseconds(0)};
    options.dialect = dialect;
    return options;
}

// The base class builds the simulator in its constructor, so the dialect must be chosen there from
// GetParam(), before any test body runs.
class DialectsAgainstRouterTest : public SimulatedRouterTest,
                                  public ::testing::WithParamInterface<DialectCase> {
  protected:
    DialectsAgainstRouterTest() : SimulatedRouterTest(optionsFor(GetParam().dialect)) {}

    // Converts the GBK field text to UTF-8 so that the expectations can be written as UTF-8
    // literals.
    std::string shown(Field field) { return gbkToUtf8(host.fieldText(field)); }
    // For example, copied("11) ") gives "\n11) " for the Chinese firmware and "11) " for the
    // English one.
    std::string copied(std::string_view value) { return GetParam().lead + std::string(value); }
};

TEST_P(DialectsAgainstRouterTest, PassShowsTheRouterState) {
    router.updateState([](sim::RouterState& state) {
        state.ssid = utf8ToGbk("我家的网络");
        state.channel = 0;  // Auto
        state.currentChannel = 11;
        state.mode = 3;
        state.width = 3;
        state.wdsState = 5;
        state.broadcastOn = false;
        state.stationCount = 4;
        state.systemUptime = std::chrono::seconds(5'000'000'000);  // beyond 32 bits
    });
    refreshStatus(context);

    EXPECT_EQ(shown(Field::lanMacBox), copied("00-0A-EB-13-7B-00"));
    EXPECT_EQ(shown(Field::lanIpBox), copied("192.168.1.1"));
    EXPECT_EQ(shown(Field::lanMaskBox), copied("255.255.255.0"));
    // Fields compared without copied() have no lead in either dialect. Mode 3 shows as 11n only,
    // width 3 as 40MHz and WDS state 5 as 成功.
    EXPECT_EQ(shown(Field::wirelessStateBox), "开启状态");
    EXPECT_EQ(shown(Field::ssidBox), copied("我家的网络"));
    // Channel 0 shows as 自动 around the current channel, and the lead lands inside the parentheses:
    // "自动(当前信道\n11) " in Chinese.
    EXPECT_EQ(shown(Field::channelBox), "自动(当前信道" + copied("11) "));
    EXPECT_EQ(shown(Field::modeBox), "11n only");
    EXPECT_EQ(shown(Field::bandwidthBox), "40MHz");
    EXPECT_EQ(shown(Field::wdsStateBox), "成功");
    EXPECT_EQ(shown(Field::wanMacBox), copied("00-0A-EB-13-7B-01"));
    EXPECT_EQ(shown(Field::wanIpBox), copied("203.0.113.57"));
    EXPECT_EQ(shown(Field::wanMaskBox), copied("255.255.255.255"));
    EXPECT_EQ(shown(Field::wanGatewayBox), copied("203.0.113.1"));
    EXPECT_EQ(shown(Field::wanDnsBox), copied("198.51.100.53 , 198.51.100.54"));
    // Only the unit is checked, because five billion seconds come to tens of thousands of days and
    // the clock keeps running.
    EXPECT_NE(shown(Field::wanUptimeBox).find("day(s)"), std::string::npos);
    EXPECT_EQ(shown(Field::wanLinkBox), "无线路由 于 宽度通讯正常");
    EXPECT_EQ(host.colors[Field::wanLinkBox], kBlack);
    EXPECT_EQ(shown(Field::broadcastStateBox), "无线网络信号不可被发现");
    EXPECT_EQ(shown(Field::stationCountLabel), "无线网络连接数： " + copied("4"));
    EXPECT_TRUE(host.messages.empty());
    // Stops here rather than dereferencing an empty routerStatus below.
    ASSERT_TRUE(context.routerStatus);
    // The router's own clock counts on while the test runs; a minute is plenty.
    const std::int64_t uptime = context.routerStatus->routerUptimeSeconds.value_or(-1);
    EXPECT_GE(uptime, 5'000'000'000);
    EXPECT_LT(uptime, 5'000'000'060);

    // A fixed channel shows as 指定 rather than 自动, and WDS state 0 as 未开启.
    router.updateState([](sim::RouterState& state) {
        state.channel = 9;
        state.currentChannel = 9;
        state.wdsState = 0;
    });
    refreshStatus(context);
    EXPECT_EQ(shown(Field::channelBox), "指定(当前信道" + copied("9) "));
    EXPECT_EQ(shown(Field::wdsStateBox), "未开启");
}

// Every command does what it says and leaves the owner's channel (Auto here), mode and width.
TEST_P(DialectsAgainstRouterTest, CommandsChangeOnlyWhatTheySay) {
    router.updateState([](sim::RouterState& state) {
        state.channel = 0;
        state.mode = 3;
        state.width = 1;
    });
    // Run after each command; the label names the step whose check failed.
    const auto settingsKept = [this](const char* after) {
        const sim::RouterState state = router.state();
        EXPECT_EQ(state.channel, 0) << after;
        EXPECT_EQ(state.mode, 3) << after;
        EXPECT_EQ(state.width, 1) << after;
    };
    // The commands start from what this first pass has shown.
    refreshStatus(context);

    // Hiding the SSID must leave the radio on.
    toggleSsidBroadcast(context);
    EXPECT_FALSE(router.state().broadcastOn);
    EXPECT_TRUE(router.state().radioOn);
    settingsKept("broadcast off");
    refreshStatus(context);
    // The raw field text is compared with the text constant, with no GBK conversion.
    EXPECT_EQ(host.fieldText(Field::broadcastStateBox), texts::kBroadcastOff);

    toggleWireless(context);
    EXPECT_FALSE(router.state().radioOn);
    settingsKept("radio off");
    refreshStatus(context);
    EXPECT_EQ(host.fieldText(Field::wirelessStateBox), texts::kWirelessOff);

    // The only field the user types; a GBK name with an ampersand must reach the router unchanged.
    host.texts[Field::newSsidBox] = utf8ToGbk("书房 & 客厅");
    renameSsid(context);
    EXPECT_EQ(router.state().ssid, utf8ToGbk("书房 & 客厅"));
    // The rename switches the radio back on, after toggleWireless turned it off above.
    EXPECT_TRUE(router.state().radioOn);
    settingsKept("rename");

    // The link goes offline, then connecting, and is up once the 300 ms sleep has outlasted the
    // simulator's 200 ms timing.
    hangUp(context);
    EXPECT_EQ(router.state().wanLink, sim::WanLink::offline);
    refreshStatus(context);
    EXPECT_EQ(host.fieldText(Field::wanLinkBox), texts::kLinkOffline);
    dial(context);
    EXPECT_EQ(router.state().wanLink, sim::WanLink::connecting);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    refreshStatus(context);
    EXPECT_EQ(host.fieldText(Field::wanLinkBox), texts::kLinkUp);
    settingsKept("hang up and dial");
}

// The Chinese dialect's values carry a line feed in front; the English dialect's carry nothing.
INSTANTIATE_TEST_SUITE_P(Dialects, DialectsAgainstRouterTest,
                         ::testing::Values(DialectCase{"chinese", sim::Dialect::chinese, "\n"},
                                           DialectCase{"english", sim::Dialect::english, ""}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The English firmware tells the link by the connection type and its client's state.
struct EnglishLinkCase {
    const char* name;
    sim::WanType type;
    sim::WanLink link;
    // Expected in UTF-8 and compared after gbkToUtf8.
    const char* text;
    Color color;
};

// Always the English dialect, because only its link text depends on the connection type.
class EnglishLinkAgainstRouterTest : public SimulatedRouterTest,
                                     public ::testing::WithParamInterface<EnglishLinkCase> {
  protected:
    EnglishLinkAgainstRouterTest() : SimulatedRouterTest(optionsFor(sim::Dialect::english)) {}
};

TEST_P(EnglishLinkAgainstRouterTest, LinkStateTextAndColour) {
    router.updateState([](sim::RouterState& state) {
        state.wanType = GetParam().type;
        state.wanLink = GetParam().link;
    });
    refreshStatus(context);
    EXPECT_EQ(gbkToUtf8(host.fieldText(Field::wanLinkBox)), GetParam().text);
    EXPECT_EQ(host.colors[Field::wanLinkBox], GetParam().color);
}

// The same offline state reads as 请拨号 for PPPoE but as the no-server text for a dynamic IP. Only
// an up link is shown in black.
INSTANTIATE_TEST_SUITE_P(
    Links, EnglishLinkAgainstRouterTest,
    ::testing::Values(EnglishLinkCase{"pppoe_up", sim::WanType::pppoe, sim::WanLink::up,
                                      "无线路由 于 宽度通讯正常", kBlack},
                      EnglishLinkCase{"pppoe_offline", sim::WanType::pppoe, sim::WanLink::offline,
                                      "无线路由没有联网 请拨号", kRed},
                      EnglishLinkCase{"pppoe_connecting", sim::WanType::pppoe,
                                      sim::WanLink::connecting, "无线路由拨号中...", kRed},
                      EnglishLinkCase{"dynamic_up", sim::WanType::dynamicIp, sim::WanLink::up,
                                      "无线路由 于 宽度通讯正常", kBlack},
                      EnglishLinkCase{"dynamic_no_cable", sim::WanType::dynamicIp,
                                      sim::WanLink::noCable, "线路或电源故障请检测(WAN口未连接)",
                                      kRed},
                      EnglishLinkCase{"dynamic_obtaining", sim::WanType::dynamicIp,
                                      sim::WanLink::offline, "宽带断线或线路故障(服务器无响应)",
                                      kRed}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace routerdesk
