// The simulator's English dialect against answers of a real TL-WR740N v4 with English firmware:
// the same state gives the same arrays, piece for piece; and its login check and forms.
#include <gtest/gtest.h>

#include <functional>

#include "core/router_request.h"
#include "tests/sim/raw_client.h"
#include "tests/support/case_name.h"
#include "tools/router-sim/english_pages.h"
#include "tools/router-sim/router_site.h"
#include "tools/router-sim/simulated_router.h"
#include "tests/support/fixtures.h"

namespace routerdesk::sim {
namespace {

using namespace std::chrono_literals;

// The pieces of array `name` between "(" and ");", cut at every comma outside quotes and kept
// raw: the line feeds and blanks before a value are part of the layout being compared.
std::optional<std::vector<std::string>> arrayPieces(std::string_view page, std::string_view name) {
    // Returns nullopt when the declaration is missing or is never closed by ");" outside quotes.
    const std::string start = "var " + std::string(name) + " = new Array(";
    const std::size_t at = page.find(start);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    // Starts with one empty piece, and each comma outside quotes opens the next. For example,
    // `(\n"a,b", 0 );` gives "\n\"a,b\"" and " 0 ".
    std::vector<std::string> pieces(1);
    bool quoted = false;
    for (std::size_t i = at + start.size(); i < page.size(); ++i) {
        const char c = page[i];
        // Only ")" directly followed by ";" outside quotes ends the array, so a ")" inside a
        // string does not cut it short.
        if (!quoted && c == ')' && i + 1 < page.size() && page[i + 1] == ';') {
            return pieces;
        }
        if (c == '"') {
            // Quote marks are kept in the piece, so a quoted and an unquoted value never compare
            // equal.
            quoted = !quoted;
        }
        if (c == ',' && !quoted) {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return std::nullopt;
}

// The factory state of the router the answers came from.
RouterState factoryState() {
    RouterState s;
    s.lanIp = "192.168.0.1";
    s.ssid = "TP-LINK_000000";
    s.factorySsid = "TP-LINK_000000";
    s.channel = 0;
    s.currentChannel = 0;
    s.mode = 5;
    s.width = 2;
    s.wdsState = 0;
    s.rateIndex = 53;
    s.wanMac = "00-00-00-00-00-00";
    s.wanType = WanType::dynamicIp;
    s.wanLink = WanLink::noCable;
    s.trafficBase = {0, 0, 0, 0};
    s.trafficPerSecond = {0, 0, 0, 0};
    s.stationCount = 0;
    s.hardwareVersion = "WR740N v4 00000000";
    return s;
}

// Appended to the wireless forms below. It carries the Save field that makes the firmware apply
// the form, along with mode and width.
const std::string kSaveTail = "&mode=5&chanWidth=2&Save=Save";

// fixture names the recorded answer; state adjusts the factory state before the model is built; a
// non-empty form is sent first and must get 200; arrays lists the arrays of page to compare.
struct AnswerCase {
    std::string name;
    std::string fixture;
    std::function<void(RouterState&)> state;
    std::string form;  // a request made before the page, empty for none
    std::string page;
    std::vector<std::string> arrays;
};

class RealAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(RealAnswerTest, SameStateGivesTheSameArraysPieceForPiece) {
    const AnswerCase& c = GetParam();
    const std::string real = routerdesk::testing::realRouterFile(c.fixture);
    ASSERT_FALSE(real.empty()) << c.fixture;

    RouterState state = factoryState();
    // Runs before the model is built, because the model takes its starting state at construction.
    c.state(state);
    const TimePoint now = Clock::now();
    RouterModel model(state, Timings{2000ms, 0ms}, now);
    SiteRules rules;
    rules.dialect = Dialect::english;
    SiteRequest request;
    // Only the raw value is set, since the English login check reads it as sent.
    request.rawAuthorization = encodeBase64("admin:admin");
    if (!c.form.empty()) {
        request.target = c.form;
        ASSERT_EQ(answerRequest(model, rules, request, now).status, 200);
    }
    request.target = c.page;
    const SiteResponse ours = answerRequest(model, rules, request, now);
    ASSERT_EQ(ours.status, 200);

    for (const std::string& name : c.arrays) {
        const auto expected = arrayPieces(real, name);
        ASSERT_TRUE(expected) << name << " is not in " << c.fixture;
        const auto actual = arrayPieces(ours.body, name);
        ASSERT_TRUE(actual) << name << " is not in our page";
        // Comparing sizes first keeps the index loop within both lists and reports a wrong count
        // on its own.
        ASSERT_EQ(actual->size(), expected->size()) << name;
        for (std::size_t i = 0; i < expected->size(); ++i) {
            // A failure names both the array and the index of the piece that differs.
            EXPECT_EQ((*actual)[i], (*expected)[i]) << name << "[" << i << "]";
        }
    }
}

// The arrays of the status page that both the recorded page and the simulator must write.
const std::vector<std::string> kStatusArrays = {"statusPara",  "lanPara", "wlanPara",
                                                "statistList", "wanPara", "rateTable"};

// In wlan_network_after_save, the page target carries the save query itself, so the answer to the
// saving request is the one compared.
INSTANTIATE_TEST_SUITE_P(
    Wr740nV4, RealAnswerTest,
    ::testing::Values(
        AnswerCase{"status", "wr740n-v4-en/StatusRpm.http",
                   [](RouterState& s) { s.systemUptime = 2486s; }, "", "/userRpm/StatusRpm.htm",
                   kStatusArrays},
        // Radio off by leaving out ap=1, and channel=0 taken as channel 0, not Auto.
        AnswerCase{"status_after_wlan_disable", "wr740n-v4-en/StatusRpm_after_wlan_disable.http",
                   [](RouterState& s) { s.systemUptime = 2501s; },
                   "/userRpm/WlanNetworkRpm.htm?ssid1=TestNet2&channel=0&broadcast=2" + kSaveTail,
                   "/userRpm/StatusRpm.htm", kStatusArrays},
        AnswerCase{"wlan_network",
                   "wr740n-v4-en/WlanNetworkRpm.http",
                   [](RouterState&) {},
                   "",
                   "/userRpm/WlanNetworkRpm.htm",
                   {"wlanPara"}},
        AnswerCase{
            "wlan_network_after_save",
            "wr740n-v4-en/WlanNetworkRpm_after_Save.http",
            [](RouterState&) {},
            "",
            "/userRpm/WlanNetworkRpm.htm?ssid1=TestNet&channel=6&ap=1&broadcast=2" + kSaveTail,
            {"wlanPara"}},
        AnswerCase{"wlan_stations",
                   "wr740n-v4-en/WlanStationRpm_Page1.http",
                   [](RouterState&) {},
                   "",
                   "/userRpm/WlanStationRpm.htm?Page=1",
                   {"wlanHostPara", "hostList"}},
        AnswerCase{"dhcp_clients",
                   "wr740n-v4-en/AssignedIpAddrListRpm.http",
                   [](RouterState&) {},
                   "",
                   "/userRpm/AssignedIpAddrListRpm.htm",
                   {"DHCPDynList", "DHCPDynPara"}},
        // The WR841N's other arrays hold more values than this firmware writes.
        AnswerCase{"wr841n_v11",
                   "wr841n-v11-en/StatusRpm_arrays.htm",
                   [](RouterState& s) {
                       // Only the MACs differ from the factory state, and only lanPara and wanPara
                       // are compared for this page.
                       s.lanMac = "98-DE-D0-D4-05-C6";
                       s.wanMac = "98-DE-D0-D4-05-C7";
                   },
                   "",
                   "/userRpm/StatusRpm.htm",
                   {"lanPara", "wanPara"}}),
    routerdesk::testing::CaseName{});

// password is what the site expects and defaults to "admin"; only the long-password cases change
// it.
struct LoginCase {
    std::string name;
    std::string value;  // what follows "Authorization:"
    bool accepted;
    std::string password = "admin";
};

class EnglishLoginTest : public ::testing::TestWithParam<LoginCase> {};

// A refusal comes back as 401 with the reason "N/A"; an acceptance comes back as 200 "OK".
TEST_P(EnglishLoginTest, TheAuthorizationValueIsTakenAsTheFirmwareTakesIt) {
    RouterModel model(RouterState{}, Timings{}, Clock::now());
    SiteRules rules;
    rules.dialect = Dialect::english;
    rules.password = GetParam().password;
    SiteRequest request;
    request.target = "/userRpm/StatusRpm.htm";
    request.rawAuthorization = GetParam().value;
    const SiteResponse response = answerRequest(model, rules, request, Clock::now());
    EXPECT_EQ(response.status, GetParam().accepted ? 200 : 401);
    EXPECT_EQ(response.reason, GetParam().accepted ? "OK" : "N/A");
}

const std::string kAdmin = "YWRtaW46YWRtaW4=";  // admin:admin
// account ":" password of 60 bytes, whose Base64 is 80 characters: the longest that passes.
const std::string kLongPassword(54, 'p');
const std::string kLongest = encodeBase64("admin:" + kLongPassword);

// Accepted forms are the bare value, one leading blank, and "Basic " with or without a blank
// before it. Lower-case "basic", a tab, two blanks, a trailing blank, and missing or extra padding
// are all refused.
INSTANTIATE_TEST_SUITE_P(
    Forms, EnglishLoginTest,
    ::testing::Values(LoginCase{"bare", kAdmin, true}, LoginCase{"blank", " " + kAdmin, true},
                      LoginCase{"basic", " Basic " + kAdmin, true},
                      LoginCase{"basic_no_blank", "Basic " + kAdmin, true},
                      LoginCase{"lower_case_basic", " basic " + kAdmin, false},
                      LoginCase{"tab", "\t" + kAdmin, false},
                      LoginCase{"two_blanks_after_basic", " Basic  " + kAdmin, false},
                      LoginCase{"trailing_blank", " " + kAdmin + " ", false},
                      LoginCase{"no_padding", "YWRtaW46YWRtaW4", false},
                      LoginCase{"extra_padding", kAdmin + "=", false},
                      LoginCase{"account_in_capitals", encodeBase64("ADMIN:admin"), false},
                      LoginCase{"wrong_password", encodeBase64("admin:admim"), false},
                      LoginCase{"longest", kLongest, true, kLongPassword},
                      LoginCase{"longest_after_basic", " Basic " + kLongest, false, kLongPassword},
                      LoginCase{"one_too_long", encodeBase64("admin:" + kLongPassword + "p"), false,
                                kLongPassword + "p"}),
    routerdesk::testing::CaseName{});

// The state expected after the request; mode and width are always checked against the state before
// it.
struct FormCase {
    std::string name;
    std::string query;
    std::string ssid;
    bool radioOn;
    bool broadcastOn;
    int channel;
};

class EnglishFormTest : public ::testing::TestWithParam<FormCase> {};

// None of these queries carries mode or width, so both must stay as they were.
TEST_P(EnglishFormTest, TheWirelessFormChangesWhatTheFirmwareChanges) {
    RouterState before;
    before.ssid = "Old";
    before.channel = 6;
    const TimePoint now = Clock::now();
    RouterModel model(before, Timings{}, now);
    SiteRules rules;
    rules.dialect = Dialect::english;
    SiteRequest request;
    request.target = "/userRpm/WlanNetworkRpm.htm?" + GetParam().query;
    request.rawAuthorization = kAdmin;
    // The answer is 200 even in the cases where the form changes nothing.
    ASSERT_EQ(answerRequest(model, rules, request, now).status, 200);

    const RouterState& after = model.stateAt(now);
    EXPECT_EQ(after.ssid, GetParam().ssid);
    EXPECT_EQ(after.radioOn, GetParam().radioOn);
    EXPECT_EQ(after.broadcastOn, GetParam().broadcastOn);
    EXPECT_EQ(after.channel, GetParam().channel);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.width, before.width);
}

// Without Save nothing changes; Save with any value applies the form. Channel 15 is stored as 0,
// while channel=0 is stored as kChannelZero. A missing ap turns the radio off and a missing
// broadcast hides the SSID. "+" and "%21" are decoded, a raw blank leaves everything unchanged,
// and channel -1 leaves 6.
INSTANTIATE_TEST_SUITE_P(
    Saves, EnglishFormTest,
    ::testing::Values(
        FormCase{"without_save", "ssid1=New&channel=15&ap=1&broadcast=2", "Old", true, true, 6},
        FormCase{"gbk_save_auto", "ssid1=New&channel=15&ap=1&broadcast=2&Save=%B1%A3+%B4%E6", "New",
                 true, true, 0},
        FormCase{"channel_zero_is_literal", "ssid1=Old&channel=0&ap=1&broadcast=2&Save=1", "Old",
                 true, true, kChannelZero},
        FormCase{"radio_off_without_ap", "ssid1=Old&channel=6&broadcast=2&Save=Save", "Old", false,
                 true, 6},
        FormCase{"hidden_without_broadcast", "ssid1=Old&channel=6&ap=1&Save=Save", "Old", true,
                 false, 6},
        FormCase{"form_encoded_ssid", "ssid1=My+Net%21&channel=6&ap=1&broadcast=2&Save=Save",
                 "My Net!", true, true, 6},
        FormCase{"raw_blank_cuts_the_request", "ssid1=My Net&channel=6&ap=1&broadcast=2&Save=Save",
                 "Old", true, true, 6},
        FormCase{"negative_channel_ignored", "ssid1=Old&channel=-1&ap=1&broadcast=2&Save=Save",
                 "Old", true, true, 6}),
    routerdesk::testing::CaseName{});

TEST(EnglishWireTest, AnswersLeaveAsTheFirmwareSendsThem) {
    SimOptions options;
    options.dialect = Dialect::english;
    options.initialState.wanLink = WanLink::offline;
    // The WAN starts offline, so the Connect request below has a visible effect on the link state.
    options.timings = {60'000ms, 0ms};
    SimulatedRouter router(options);
    ASSERT_TRUE(router.start());
    const std::uint16_t port = router.port();

    const std::string page = testing::exchange(
        port, testing::plainRequest("/userRpm/StatusRpm.htm?Connect=Connect&wan=1",
                                    {"Host: 127.0.0.1", "Authorization:" + kAdmin}));
    EXPECT_TRUE(page.starts_with("HTTP/1.1 200 OK\r\n")) << page.substr(0, 40);
    const testing::Answer answer = testing::parseAnswer(page);
    // The body is delimited by closing the connection, with no Content-Length, and
    // WWW-Authenticate is sent even on a 200.
    EXPECT_EQ(answer.header("Connection"), "close");
    EXPECT_FALSE(answer.header("Content-Length"));
    EXPECT_TRUE(answer.header("WWW-Authenticate"));
    EXPECT_NE(answer.body.find("charset=iso-8859-1"), std::string::npos);
    // The link is read just after the request, while it is still connecting.
    EXPECT_EQ(router.state().wanLink, WanLink::connecting);  // no Referer needed

    const std::string unknown = testing::exchange(
        port, testing::plainRequest("/userRpm/Nothing.htm", {"Authorization:" + kAdmin}));
    // An unknown page gets 501 Not Implemented rather than 404.
    EXPECT_TRUE(unknown.starts_with("HTTP/1.1 501 Not Implemented\r\n")) << unknown.substr(0, 40);

    // The value reaches the check as it was sent, not as a parser tidied it.
    for (const auto& [line, status] : {std::pair{"Authorization: Basic " + kAdmin, 200},
                                       std::pair{"Authorization:\t" + kAdmin, 401},
                                       std::pair{"Authorization: " + kAdmin + " ", 401}}) {
        // These three header lines match the basic_no_blank, tab and trailing_blank cases of
        // EnglishLoginTest, now sent over the socket.
        EXPECT_EQ(
            testing::ask(port, testing::plainRequest("/userRpm/StatusRpm.htm", {line})).status,
            status)
            << line;
    }
}

}  // namespace
}  // namespace routerdesk::sim
