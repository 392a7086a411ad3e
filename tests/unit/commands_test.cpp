/*
 * Tests the router commands against a ScriptedTransport and a RecordingHost. One table checks that
 * each command sends exactly one request, with the Authorization header first, to a target built
 * from the texts the host shows, and then shows one magenta status line. Another table maps each
 * kind of router answer or transport failure to its status line and color. Further cases check how
 * the shown channel goes back for each firmware dialect, that a failed request's line comes after
 * the wait, and that an empty management address sends nothing. A last test checks that form
 * encoding leaves only letters, digits and a few marks.
 */
#include "control/commands.h"

#include <gtest/gtest.h>

#include <functional>

#include "control/command_texts.h"
#include "status/outcome_texts.h"
#include "status/refresh.h"
#include "status/status_texts.h"
#include "tests/support/case_name.h"
#include "tests/support/recording_host.h"
#include "tests/support/scripted_transport.h"

namespace routerdesk {
namespace {

using testing::answeredResponse;
using testing::RecordingHost;
using testing::ScriptedTransport;

// Every wireless save ends with these fixed form fields. The percent-coded Save value is expected
// exactly as written.
constexpr std::string_view kTail =
    "&brlssid=&brlbssid=&keytype=1&wepindex=1&keytext=&Save=%B1%A3+%B4%E6";

// One row. command runs against the context, and shown is what the host displays per field. target
// is the only request expected, and status is the magenta line.
struct CommandCase {
    const char* name;
    std::function<void(ProgramContext&)> command;
    std::map<Field, std::string> shown;
    std::string target;
    std::string_view status;
};

class CommandTest : public ::testing::TestWithParam<CommandCase> {
  protected:
    // Every table case uses the same login, so the Authorization header checked below is one fixed
    // value.
    CommandTest() { context.login = {"admin", "admin", "80", "192.168.1.1"}; }

    // The transport is shared with the context, so the test can read the requests after the
    // command has run.
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    RecordingHost host;
    ProgramContext context{host, transport};
};

TEST_P(CommandTest, SendsItsTargetThenShowsItsStatusInMagenta) {
    const CommandCase& c = GetParam();
    host.texts = c.shown;
    // Only the case's target is answered, with an empty body and the default status 200. A request
    // to any other target would be refused and give a different line.
    transport->answer(c.target, "");
    c.command(context);
    ASSERT_EQ(transport->targets(), std::vector<std::string>{c.target});
    // The headers must begin with the Authorization line, ended by CRLF.
    EXPECT_TRUE(transport->requests()[0].headers.starts_with("Authorization:YWRtaW46YWRtaW4=\r\n"));
    ASSERT_EQ(host.statusLines.size(), 1u);
    EXPECT_EQ(host.statusLines[0], std::make_pair(std::string(c.status), kMagenta));
}

const std::string kSsid = "\n\xCE\xD2\xB5\xC4\nNet";  // as shown: LF 我的 LF Net
// The SSID as sent: the shown line feeds are dropped and the remaining high bytes are
// percent-coded.
const std::string kSsidSent = "%CE%D2%B5%C4Net";
// What goes back when the shown channel, mode and width are missing or unreadable. The tables show
// readable values mapped instead: fixed channel 11 gives channel=11, "11g only" gives mode=2, "11n
// only" gives mode=3, and "40MHz" gives chanWidth=3.
const std::string kDefaults = "&wlMode=2&channel=0&mode=5&chanWidth=2";

// Builds the expected wireless-save target in order: SSID, settings, switches, then the fixed
// tail.
std::string wireless(const std::string& ssid, const std::string& settings, const char* switches) {
    return "/userRpm/WlanNetworkRpm.htm?ssid1=" + ssid + settings + switches + std::string(kTail);
}

// "&ap=1" appears when the radio ends up on and "&broadcast=2" when broadcasting ends up on. For
// example, broadcast_off sends ap=1 alone, while wireless_off with no broadcast state shown sends
// neither. With nothing shown, either toggle turns its switch on. The rename row shows form
// encoding: & = # + % become %26 %3D %23 %2B %25, a blank becomes +, CR LF becomes %0D%0A, and
// *-._ are kept.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandTest,
    ::testing::Values(
        CommandCase{"hang_up", hangUp, {}, std::string(kHangUpTarget), texts::kHungUp},
        CommandCase{"dial", dial, {}, std::string(kDialTarget), texts::kDialling},
        CommandCase{"reboot",
                    rebootRouter,
                    {},
                    "/userRpm/SysRebootRpm.htm?Reboot=%D6%D8%C6%F4%C2%B7%D3%C9%C6%F7",
                    texts::kRouterRestarting},
        CommandCase{
            "broadcast_off",
            toggleSsidBroadcast,
            {{Field::broadcastStateBox, std::string(texts::kBroadcastOn)}, {Field::ssidBox, kSsid}},
            wireless(kSsidSent, kDefaults, "&ap=1"),
            texts::kBroadcastSwitchedOff},
        CommandCase{"broadcast_on_from_off_text",
                    toggleSsidBroadcast,
                    {{Field::broadcastStateBox, std::string(texts::kBroadcastOff)},
                     {Field::ssidBox, kSsid}},
                    wireless(kSsidSent, kDefaults, "&ap=1&broadcast=2"),
                    texts::kBroadcastSwitchedOn},
        CommandCase{"broadcast_on_before_any_refresh",
                    toggleSsidBroadcast,
                    {},
                    wireless("", kDefaults, "&ap=1&broadcast=2"),
                    texts::kBroadcastSwitchedOn},
        CommandCase{
            "wireless_off",
            toggleWireless,
            {{Field::wirelessStateBox, std::string(texts::kWirelessOn)}, {Field::ssidBox, kSsid}},
            wireless(kSsidSent, kDefaults, ""),
            texts::kWirelessSwitchedOff},
        CommandCase{"wireless_on_before_any_refresh",
                    toggleWireless,
                    {},
                    wireless("", kDefaults, "&ap=1"),
                    texts::kWirelessSwitchedOn},
        // Every wireless save but the broadcast toggle keeps broadcasting as it is shown: the
        // firmware stops broadcasting on a save without the switch.
        CommandCase{
            "rename",
            renameSsid,
            {{Field::newSsidBox, "a&b=c#d+e%f g\r\n\xC1\xAC*-._"},
             {Field::broadcastStateBox, std::string(texts::kBroadcastOn)}},
            wireless("a%26b%3Dc%23d%2Be%25f+g%0D%0A%C1%AC*-._", kDefaults, "&ap=1&broadcast=2"),
            texts::kSsidRenamed},
        CommandCase{"rename_hidden_network",
                    renameSsid,
                    {{Field::newSsidBox, "x"},
                     {Field::broadcastStateBox, std::string(texts::kBroadcastOff)}},
                    wireless("x", kDefaults, "&ap=1"),
                    texts::kSsidRenamed},
        CommandCase{"wireless_off_keeps_broadcasting",
                    toggleWireless,
                    {{Field::wirelessStateBox, std::string(texts::kWirelessOn)},
                     {Field::broadcastStateBox, std::string(texts::kBroadcastOn)}},
                    wireless("", kDefaults, "&broadcast=2"),
                    texts::kWirelessSwitchedOff},
        CommandCase{"wireless_on_keeps_broadcasting",
                    toggleWireless,
                    {{Field::wirelessStateBox, std::string(texts::kWirelessOff)},
                     {Field::broadcastStateBox, std::string(texts::kBroadcastOn)}},
                    wireless("", kDefaults, "&ap=1&broadcast=2"),
                    texts::kWirelessSwitchedOn},
        CommandCase{
            "rename_empty", renameSsid, {}, wireless("", kDefaults, "&ap=1"), texts::kSsidRenamed},
        // The settings the router has are sent back as they were shown, not reset.
        CommandCase{"keeps_fixed_channel_mode_width",
                    toggleSsidBroadcast,
                    {{Field::channelBox, std::string(texts::kChannelFixed) + "\n11) "},
                     {Field::modeBox, "11g only"},
                     {Field::bandwidthBox, "40MHz"}},
                    wireless("", "&wlMode=2&channel=11&mode=2&chanWidth=3", "&ap=1&broadcast=2"),
                    texts::kBroadcastSwitchedOn},
        CommandCase{"auto_channel_and_auto_width",
                    renameSsid,
                    {{Field::channelBox, std::string(texts::kChannelAuto) + "\n6) "},
                     {Field::modeBox, "11n only"},
                     {Field::bandwidthBox, std::string(texts::kWidthAuto)}},
                    wireless("", "&wlMode=2&channel=0&mode=3&chanWidth=2", "&ap=1"),
                    texts::kSsidRenamed},
        CommandCase{"unreadable_settings_fall_back",
                    toggleWireless,
                    {{Field::channelBox, std::string(texts::kChannelFixed) + "\nx) "},
                     {Field::modeBox, "typed by the user"},
                     {Field::bandwidthBox, "20MHz "}},
                    wireless("", kDefaults, "&ap=1"),
                    texts::kWirelessSwitchedOn}),
    testing::CaseName());

// What the router did with a command decides the status line: the waiting message only when it
// took it.
struct OutcomeCase {
    // answer is what the transport returns for the hang-up target. line and color are the status
    // line expected from it.
    const char* name;
    HttpResponse answer;
    std::string line;
    Color color;
};

// The expected line for a command that never reached the router: the opening text, the reason,
// then the closing text.
std::string notDelivered(std::string_view reason) {
    return std::string(texts::kCommandNotDeliveredOpen) + std::string(reason) +
           std::string(texts::kClose);
}

class CommandOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(CommandOutcomeTest, StatusLineTellsWhatTheRouterDid) {
    const OutcomeCase& c = GetParam();
    RecordingHost host;
    auto transport = std::make_shared<ScriptedTransport>();
    ProgramContext context{host, transport};
    context.login = {"a", "b", "80", "10.0.0.1"};
    transport->answer(std::string(kHangUpTarget), c.answer);
    // The refresh period is set here and checked after the command, so hangUp must leave it
    // unchanged for every outcome.
    host.refreshPeriod = kRefreshPeriodMs;

    hangUp(context);

    ASSERT_EQ(host.statusLines.size(), 1u);
    EXPECT_EQ(host.statusLines[0], std::make_pair(c.line, c.color));
    // Each outcome, failures included, leads to exactly one request.
    EXPECT_EQ(transport->targets().size(), 1u);  // nothing is sent again
    EXPECT_EQ(host.refreshPeriod, kRefreshPeriodMs);
    // The outcome goes only to the status line, never to a message.
    EXPECT_TRUE(host.messages.empty());
}

// 200 and 204 both count as done. A 401, or a 200 whose body is the one in login_failed_page,
// counts as a refused login. A 500 shows its code inside the not-done text. Each transport failure
// maps to its reason, and failure none falls back to the other reason.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandOutcomeTest,
    ::testing::Values(
        OutcomeCase{"ok", answeredResponse(200, "<html></html>"), std::string(texts::kHungUp),
                    kMagenta},
        OutcomeCase{"no_content", answeredResponse(204, ""), std::string(texts::kHungUp), kMagenta},
        OutcomeCase{"login_refused_401", answeredResponse(401, "<HTML><BODY>401 Login Incorrect"),
                    std::string(texts::kCommandLoginRefused), kRed},
        OutcomeCase{"login_failed_page", answeredResponse(200, "\xB5\xC7\xC2\xBC\xCA\xA7\xB0\xDC"),
                    std::string(texts::kCommandLoginRefused), kRed},
        OutcomeCase{
            "no_authority",
            answeredResponse(
                200, "<hr><h1><B>You have no authority to access this router!</B></h1><hr>"),
            std::string(texts::kCommandNoAuthority), kRed},
        OutcomeCase{"server_error", answeredResponse(500, "oops"),
                    std::string(texts::kCommandNotDoneOpen) + "500" + std::string(texts::kClose),
                    kRed},
        OutcomeCase{"refused", failedResponse(TransportFailure::refused),
                    notDelivered(texts::kReasonRefused), kRed},
        OutcomeCase{"timed_out", failedResponse(TransportFailure::timedOut),
                    notDelivered(texts::kReasonTimedOut), kRed},
        OutcomeCase{"reset", failedResponse(TransportFailure::reset),
                    notDelivered(texts::kReasonReset), kRed},
        OutcomeCase{"not_http", failedResponse(TransportFailure::notHttp),
                    notDelivered(texts::kReasonNotHttp), kRed},
        OutcomeCase{"unknown_reason", failedResponse(TransportFailure::none),
                    notDelivered(texts::kReasonOther), kRed}),
    testing::CaseName());

// dialect decides how the shown channel is coded, and sent is the channel value the target must
// carry.
struct ChannelCase {
    const char* name;
    FirmwareDialect dialect;
    std::string shown;
    std::string sent;
};

class ChannelSentTest : public ::testing::TestWithParam<ChannelCase> {};

// Each firmware gets Auto back in its own code: 0 is a fixed channel to the English one.
TEST_P(ChannelSentTest, AutoAndFixedChannelsGoBackAsTheFirmwareMeansThem) {
    RecordingHost host;
    auto transport = std::make_shared<ScriptedTransport>();
    ProgramContext context{host, transport};
    context.login = {"admin", "admin", "80", "192.168.1.1"};
    context.routerStatus = StatusReading{};
    // The reading only carries the dialect for the command to use.
    context.routerStatus->dialect = GetParam().dialect;
    host.texts[Field::channelBox] = GetParam().shown;
    // The mode is fixed, so the "&mode=2&" after the channel pins the match to the channel field.
    host.texts[Field::modeBox] = "11g only";
    toggleWireless(context);
    ASSERT_EQ(transport->targets().size(), 1u);
    EXPECT_NE(transport->targets()[0].find("&channel=" + GetParam().sent + "&mode=2&"),
              std::string::npos)
        << transport->targets()[0];
}

// Chinese firmware gets Auto back as 0. English firmware gets Auto as 15 and uses 0 only for a
// fixed channel 0. An unreadable channel text falls back to the dialect's own Auto code.
INSTANTIATE_TEST_SUITE_P(
    Table, ChannelSentTest,
    ::testing::Values(
        ChannelCase{"chinese_auto", FirmwareDialect::chinese,
                    std::string(texts::kChannelAuto) + "\n6) ", "0"},
        ChannelCase{"english_auto", FirmwareDialect::english,
                    std::string(texts::kChannelAuto) + "0) ", "15"},
        ChannelCase{"english_fixed", FirmwareDialect::english,
                    std::string(texts::kChannelFixed) + "11) ", "11"},
        ChannelCase{"english_fixed_zero", FirmwareDialect::english,
                    std::string(texts::kChannelFixed) + "0) ", "0"},
        ChannelCase{"english_unreadable_falls_back_to_auto", FirmwareDialect::english, "", "15"},
        ChannelCase{"chinese_unreadable_falls_back_to_auto", FirmwareDialect::chinese, "", "0"}),
    testing::CaseName());

TEST(CommandFailureTest, FailedRequestShowsWhyAfterTheWait) {
    RecordingHost host;
    auto transport = std::make_shared<ScriptedTransport>();  // answers nothing
    ProgramContext context{host, transport};
    context.login = {"a", "b", "80", "10.0.0.1"};
    // Stays -1 unless host.dispatches is recorded while no status line has been shown yet.
    int dispatchesBeforeStatus = -1;
    host.onDispatch = [&] {
        if (host.statusLines.empty()) {
            dispatchesBeforeStatus = host.dispatches;
        }
    };
    // The 50 ms delay keeps the request pending, and the test requires at least one dispatch
    // during it, before the refused line appears.
    transport->setDelay(std::chrono::milliseconds(50));
    dial(context);
    EXPECT_GT(dispatchesBeforeStatus, 0);  // the wait came first
    ASSERT_EQ(host.statusLines.size(), 1u);
    EXPECT_EQ(host.statusLines[0], std::make_pair(notDelivered(texts::kReasonRefused), kRed));
}

// A router that is already down does not restart: the line must not say it does.
TEST(CommandFailureTest, RebootNotDeliveredSaysWhy) {
    RecordingHost host;
    auto transport = std::make_shared<ScriptedTransport>();  // answers nothing
    ProgramContext context{host, transport};
    context.login = {"a", "b", "80", "10.0.0.1"};
    // The reboot target has no answer, so the request is refused.
    rebootRouter(context);
    ASSERT_EQ(host.statusLines.size(), 1u);
    EXPECT_EQ(host.statusLines[0], std::make_pair(notDelivered(texts::kReasonRefused), kRed));
}

TEST(CommandFailureTest, BadAddressIsNotDeliveredWithoutARequest) {
    RecordingHost host;
    auto transport = std::make_shared<ScriptedTransport>();
    ProgramContext context{host, transport};
    context.login = {"a", "b", "80", ""};  // no management IP
    dial(context);
    // With an empty management IP, no request reaches the transport.
    EXPECT_TRUE(transport->requests().empty());
    ASSERT_EQ(host.statusLines.size(), 1u);
    EXPECT_EQ(host.statusLines[0], std::make_pair(notDelivered(texts::kReasonBadAddress), kRed));
}

// Encodes every byte value except 0. Each output character must be a letter, a digit or one of
// *-._+%, so every other byte must come out as a % escape or a +.
TEST(EncodeFormValueTest, EveryByteClass) {
    std::string all;
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const std::string encoded = encodeFormValue(all);
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 ||
                           std::string_view("*-._+%").find(c) != std::string_view::npos;
        ASSERT_TRUE(plain) << "byte " << static_cast<int>(static_cast<unsigned char>(c));
    }
    // A blank becomes "+", and a byte above 0x7F becomes "%" with two upper-case hex digits.
    EXPECT_EQ(encodeFormValue(" "), "+");
    EXPECT_EQ(encodeFormValue("\xFF"), "%FF");
}

}  // namespace
}  // namespace routerdesk
