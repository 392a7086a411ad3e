// The simulated router over loopback sockets: requests as our program sends them, commands,
// refusals, the request log, bursts, and its life cycle.
#include "tools/router-sim/simulated_router.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "status/script_array.h"
#include "tests/sim/raw_client.h"
#include "tests/support/fixtures.h"

namespace routerdesk::sim {
namespace {

using namespace std::chrono_literals;
using testing::Answer;
using testing::ask;
using testing::Connection;
using testing::exchange;
using testing::plainRequest;
using testing::programRequest;

// Runs SimulatedRouter on loopback sockets and checks it end to end: raw targets reaching the form
// and the request log, reboot and stop, login and Referer refusals, malformed heads, concurrent
// bursts and the log file. Each test edits options first and then calls start, which builds the
// router from them and asserts that it is listening on a nonzero port. Most requests come from
// programRequest, which imitates our program's head with its login and Referer. plainRequest and
// raw strings are used where a header must be missing or the head must be broken.
const std::string kRadioTail =
    "&wlMode=2&channel=0&mode=5&chanWidth=2&ap=1&brlssid=&brlbssid=&keytype=1&wepindex=1"
    "&keytext=&Save=%B1%A3+%B4%E6";

// Cuts the status page's WAN array the way our program's reader does.
std::vector<std::string> wanPieces(const std::string& page) {
    return splitScriptArray(extractScriptArray(page, "var wanPara = new Array(", kArrayEnd));
}

// Whether a connection to the port is refused outright, as by a router that is away.
bool refused(std::uint16_t port) {
    // Opens a fresh socket for each call and tries to connect. Only a failed connect with
    // ECONNREFUSED counts, so a connect that succeeds or fails for another reason returns false.
    // errno is read before close can change it.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool refusedNow =
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
        errno == ECONNREFUSED;
    ::close(fd);
    return refusedNow;
}

// Polls `condition` every 20 ms for at most `limit`.
template <typename Condition>
bool within(std::chrono::milliseconds limit, Condition condition) {
    // The condition is checked before the first sleep, so a condition that already holds returns
    // at once. A check that fails after the limit returns false, so 1000 ms allows about 50
    // checks.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class SimulatedRouterTest : public ::testing::Test {
  protected:
    // With 200 ms as the first timing, the connect test's 250 ms sleep is long enough for a dial
    // to come up.
    SimulatedRouterTest() { options.timings = {200ms, 0ms}; }

    // Tests change options before calling this, because the router is built from them only here.
    void start() {
        router = std::make_unique<SimulatedRouter>(options);
        ASSERT_TRUE(router->start());
        ASSERT_NE(router->port(), 0);
    }
    Answer get(std::string_view target) {
        return ask(router->port(), programRequest(router->port(), target));
    }

    SimOptions options;
    std::unique_ptr<SimulatedRouter> router;
};

TEST_F(SimulatedRouterTest, RawBlanksAndGbkInTheTargetReachTheFormAndTheLogUntouched) {
    start();
    const std::string ssid = "\xCE\xD2\xB5\xC4 \xCD\xF8 x";  // 我的 网 x, blanks raw
    const std::string target = "/userRpm/WlanNetworkRpm.htm?ssid1=" + ssid + kRadioTail;
    const Answer answer = get(target);

    EXPECT_EQ(answer.status, 200);
    EXPECT_NE(answer.body.find("\"" + ssid + "\""), std::string::npos);
    EXPECT_EQ(router->state().ssid, ssid);
    const std::vector<LoggedRequest> requests = router->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].head.method, "GET");
    EXPECT_EQ(requests[0].head.target, target);
    EXPECT_EQ(requests[0].head.headerLines.at(1), "Authorization:YWRtaW46YWRtaW4=");
}

// The reboot answers first, then the router is away (its port refuses connections) and comes
// back on the same port with its clock at 0, its settings kept and its WAN link dialled again.
TEST_F(SimulatedRouterTest, RebootAnswersThenRefusesThenComesBackFresh) {
    // The reboot takes 1.5 s and the clock starts at 100,000 s, so a fresh uptime below 60 s shows
    // that the clock was reset.
    options.rebootDuration = 1500ms;
    options.initialState.systemUptime = 100'000s;
    start();
    // The state is changed after start. The SSID must survive the restart, while the offline link
    // must come back up.
    router->updateState([](RouterState& state) {
        state.ssid = "kept";
        state.wanLink = WanLink::offline;
    });
    const std::uint16_t port = router->port();

    const Answer answer = get("/userRpm/SysRebootRpm.htm?Reboot=%D6%D8%C6%F4%C2%B7%D3%C9%C6%F7");
    EXPECT_EQ(answer.status, 200);
    EXPECT_FALSE(answer.body.empty());
    // Within a second of the answer the port refuses connections, and within 15 s the same port
    // accepts them again.
    EXPECT_TRUE(within(1000ms, [&] { return refused(port); }));
    EXPECT_TRUE(within(15s, [&] { return !refused(port); }));

    const Answer status = get("/userRpm/StatusRpm.htm");
    ASSERT_EQ(status.status, 200);
    const std::vector<std::string> statusPara =
        splitScriptArray(extractScriptArray(status.body, "var statusPara = new Array(", kArrayEnd));
    ASSERT_GE(statusPara.size(), 8u);
    // Piece 7 of statusPara is the uptime in seconds.
    const long long uptime = std::stoll(statusPara[7]);
    EXPECT_GE(uptime, 0);
    EXPECT_LT(uptime, 60);                           // from 100000 s back to nearly 0
    EXPECT_EQ(wanPieces(status.body).at(0), "\n4");  // up again, as at the start
    EXPECT_NE(status.body.find("\"kept\""), std::string::npos);
}

// A router stopped while it is away does not wait out its restart, nor come back.
TEST_F(SimulatedRouterTest, StopDuringARebootEndsAtOnce) {
    // With a 60 s reboot, stop must return long before the reboot would end, and the port stays
    // refused, so the router did not come back.
    options.rebootDuration = 60s;
    start();
    const std::uint16_t port = router->port();
    EXPECT_EQ(get("/userRpm/SysRebootRpm.htm?Reboot=1").status, 200);
    ASSERT_TRUE(within(1000ms, [&] { return refused(port); }));
    const auto before = std::chrono::steady_clock::now();
    router->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 30s);
    EXPECT_TRUE(refused(port));
}

TEST_F(SimulatedRouterTest, English401RefusesLikeTheEnglishFirmwareAndStillLetsTheRightLoginIn) {
    options.misbehaviour.english401 = true;
    start();
    // The recorded refusal of an English-firmware router, read from the fixtures.
    const std::string real =
        routerdesk::testing::realRouterFile("wr740n-v4-en/401_wrong_password.http");
    ASSERT_FALSE(real.empty());
    const Answer realAnswer = testing::parseAnswer(real);

    const std::string raw = exchange(
        router->port(), programRequest(router->port(), "/userRpm/StatusRpm.htm", "admin", "wrong"));
    // The status line is compared raw because "N/A" is its reason phrase. The body must match the
    // recording and hold only ASCII bytes.
    EXPECT_TRUE(raw.starts_with("HTTP/1.1 401 N/A\r\n")) << raw.substr(0, 40);
    const Answer refused = testing::parseAnswer(raw);
    EXPECT_EQ(refused.body, realAnswer.body);
    EXPECT_TRUE(std::none_of(refused.body.begin(), refused.body.end(),
                             [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
    std::vector<std::string> names;
    for (const auto& [name, value] : refused.headers) {
        names.push_back(name);
    }
    // These four headers must come in exactly this order, with no others.
    EXPECT_EQ(names, (std::vector<std::string>{"Server", "Connection", "WWW-Authenticate",
                                               "Content-Type"}));
    EXPECT_EQ(refused.header("Connection"), "close");
    EXPECT_EQ(refused.header("WWW-Authenticate"),
              "Basic realm=\"TP-LINK Wireless Lite N Router WR745N\"");

    // The switch changes only how refusals look, so the right login still gets the page.
    EXPECT_EQ(get("/userRpm/StatusRpm.htm").status, 200);
}

TEST_F(SimulatedRouterTest, LoginFailureComesAs401WithTheChallengeAndBothFormsPass) {
    start();
    const Answer refused = ask(
        router->port(), programRequest(router->port(), "/userRpm/StatusRpm.htm", "admin", "wrong"));
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.header("WWW-Authenticate"),
              "Basic realm=\"TP-LINK Wireless Lite N Router WR745N\"");
    EXPECT_NE(refused.body.find("\xB5\xC7\xC2\xBC\xCA\xA7\xB0\xDC"),
              std::string::npos);  // 登录失败

    // The Referer is the router's own url with a slash, so only the login decides the outcome.
    const std::string referer = "Referer: " + router->url() + "/";
    // The bare Base64 form without a blank and the Basic scheme form both pass. Leaving
    // Authorization out gets 401.
    for (const char* authorization :
         {"Authorization:YWRtaW46YWRtaW4=", "Authorization: Basic YWRtaW46YWRtaW4="}) {
        EXPECT_EQ(ask(router->port(), plainRequest("/userRpm/StatusRpm.htm",
                                                   {"Host: 127.0.0.1", authorization, referer}))
                      .status,
                  200)
            << authorization;
    }
    EXPECT_EQ(
        ask(router->port(), plainRequest("/userRpm/StatusRpm.htm", {"Host: 127.0.0.1", referer}))
            .status,
        401);
}

TEST_F(SimulatedRouterTest, RequestWithoutRefererGetsTheNoAuthorityLine) {
    start();
    const Answer answer =
        ask(router->port(), plainRequest("/userRpm/StatusRpm.htm",
                                         {"Host: 127.0.0.1", "Authorization:YWRtaW46YWRtaW4="}));
    // Without a Referer the login alone is not enough: the answer is 200 with only the
    // no-authority line as its body.
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "<hr><h1><B>You have no authority to access this device!</B></h1><hr>");
}

TEST_F(SimulatedRouterTest, ConnectDialsThenTheLinkIsUpAndDisconnectTakesItDown) {
    start();
    // The connect answer shows dialling at once, with piece 0 at 3 and piece 14 at 2.
    const std::vector<std::string> dialling =
        wanPieces(get("/userRpm/StatusRpm.htm?Connect=%C1%AC%20%BD%D3&wan=1").body);
    ASSERT_GE(dialling.size(), 16u);
    EXPECT_EQ(dialling[0], "\n3");
    EXPECT_EQ(dialling[14], "\n2");

    // Longer than the 200 ms set as the first timing, so the dial is up by the next read.
    std::this_thread::sleep_for(250ms);
    const std::vector<std::string> up = wanPieces(get("/userRpm/StatusRpm.htm").body);
    ASSERT_GE(up.size(), 16u);
    EXPECT_EQ(up[0], "\n4");
    EXPECT_EQ(up[14], "\n1");

    get("/userRpm/StatusRpm.htm?Disconnect=%B6%CF%20%CF%DF&wan=1");
    // After Disconnect the page shows 3 and 0, and the state says offline.
    const std::vector<std::string> down = wanPieces(get("/userRpm/StatusRpm.htm").body);
    EXPECT_EQ(down[0], "\n3");
    EXPECT_EQ(down[14], "\n0");
    EXPECT_EQ(router->state().wanLink, WanLink::offline);
}

TEST_F(SimulatedRouterTest, StateSetInProcessShowsOnTheNextPage) {
    start();
    // updateState changes the running router. The next pages show noCable as piece 14 at 6, and
    // the station count at the head of the station array.
    router->updateState([](RouterState& state) {
        state.wanLink = WanLink::noCable;
        state.stationCount = 6;
    });
    EXPECT_EQ(wanPieces(get("/userRpm/StatusRpm.htm").body).at(14), "\n6");
    EXPECT_NE(get("/userRpm/WlanStationRpm.htm?Page=1").body.find("Array(\n6,"), std::string::npos);
}

TEST_F(SimulatedRouterTest, MalformedRequestsAre400AndTheRouterGoesOn) {
    start();
    const RouterState before = router->state();
    // An unknown first line, a method without a target, an unknown HTTP version, an unknown method
    // and binary bytes each get 400. The last string is given its length of 15 because it holds a
    // zero byte.
    for (const std::string& garbage :
         {std::string("GARBAGE\r\n\r\n"), std::string("GET\r\n\r\n"),
          std::string("GET / HTTP/9.9\r\n\r\n"),
          std::string("BREW /userRpm/StatusRpm.htm HTTP/1.1\r\n\r\n"),
          std::string("\x16\x03\x01\x00\xA5\x01\x00\x00\xA1\x03\x03\r\n\r\n", 15)}) {
        const Answer answer = ask(router->port(), garbage);
        EXPECT_EQ(answer.status, 400) << garbage;
    }
    {
        // The connection closes at the end of this block before its head ends, so the Disconnect
        // inside it must never run.
        Connection halfSent(router->port());  // a head that never ends, then the client leaves
        halfSent.send("GET /userRpm/StatusRpm.htm?Disconnect=1&wan=1 HTTP/1.1\r\nHost: x");
    }
    EXPECT_EQ(get("/userRpm/StatusRpm.htm").status, 200);
    EXPECT_EQ(router->state().wanLink, before.wanLink);
    // Malformed ones are logged too; the half-sent one on a worker of its own, maybe a little
    // after the good one.
    for (int i = 0; i < 100 && router->requests().size() < 7; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    // Five malformed heads, the half-sent one and the good request make 7. The loop above waits up
    // to a second for the last of them to be logged.
    EXPECT_EQ(router->requests().size(), 7u);
}

TEST_F(SimulatedRouterTest, UnknownPageIs404) {
    start();
    const Answer answer = get("/userRpm/NoSuchPage.htm?x=1");
    EXPECT_EQ(answer.status, 404);
    // The 404 body must arrive whole, as the parser judges it.
    EXPECT_TRUE(answer.complete);
}

// Half of the clients submit one of two complete wireless settings, the other half read the
// settings page; every page must show one setting whole, never a mix of both.
TEST_F(SimulatedRouterTest, BurstOf200ConcurrentConnectionsLeavesNoHalfChangedState) {
    // The first setting from the start, so that a read before any submission shows it whole.
    options.initialState.ssid = "\xBC\xD7";
    // Setting 0's channel, mode and width as well, matching its query.
    options.initialState.channel = 3;
    options.initialState.mode = 3;
    options.initialState.width = 1;
    start();
    struct Setting {
        std::string ssid;
        std::string query;
        std::string radio, broadcast, channel;
    };
    // Setting 1 leaves out ap and broadcast, so it turns the radio and broadcasting off. Each
    // setting stores the pieces a page must show for it.
    const std::vector<Setting> settings = {
        {"\xBC\xD7", "ssid1=%BC%D7&channel=3&mode=3&chanWidth=1&ap=1&broadcast=2&Save=1", "\n1",
         "\n1", "\n3"},  // 甲
        {"\xD2\xD2", "ssid1=%D2%D2&channel=11&mode=5&chanWidth=3&Save=1", "\n0", "\n0",
         "\n11"},  // 乙
    };
    constexpr int kClients = 200;
    std::vector<std::unique_ptr<Connection>> connections;
    for (int i = 0; i < kClients; ++i) {
        // Each connection is held in a unique_ptr, so all of them stay open until the answers have
        // been read.
        connections.push_back(std::make_unique<Connection>(router->port()));
    }
    for (int i = 0; i < kClients; ++i) {  // every connection open before any request is sent
        // Even clients submit, alternating between the settings: i = 0 sends setting 0, i = 2
        // setting 1 and i = 4 setting 0 again, so each setting goes out 50 times. Odd clients only
        // read.
        const std::string target = i % 2 == 0
                                       ? "/userRpm/WlanNetworkRpm.htm?" + settings[i / 2 % 2].query
                                       : std::string("/userRpm/WlanNetworkRpm.htm");
        connections[i]->send(programRequest(router->port(), target));
    }
    int answered = 0;
    for (const auto& connection : connections) {
        const Answer answer = testing::parseAnswer(connection->receiveAll());
        ASSERT_EQ(answer.status, 200);
        ASSERT_TRUE(answer.complete);
        ++answered;
        const std::vector<std::string> wlan =
            splitScriptArray(extractScriptArray(answer.body, "wlanPara = new Array(", kArrayEnd));
        ASSERT_GE(wlan.size(), 12u);
        // The SSID decides which setting the page claims, and radio, broadcast and channel must
        // then all belong to that setting, so any mix fails.
        const bool first = wlan[3] == "\n\"" + settings[0].ssid + "\"";
        const Setting& shown = settings[first ? 0 : 1];
        EXPECT_EQ(wlan[3], "\n\"" + shown.ssid + "\"");
        EXPECT_EQ(wlan[8], shown.radio);
        EXPECT_EQ(wlan[9], shown.broadcast);
        EXPECT_EQ(wlan[10], shown.channel);
    }
    EXPECT_EQ(answered, kClients);
    // The router is fresh, so its log holds exactly the 200 requests.
    EXPECT_EQ(router->requests().size(), static_cast<std::size_t>(kClients));
    const RouterState after = router->state();
    // The final state must also be one setting whole.
    const bool first = after.ssid == settings[0].ssid;
    EXPECT_EQ(after.radioOn, first);
    EXPECT_EQ(after.broadcastOn, first);
    EXPECT_EQ(after.channel, first ? 3 : 11);
    EXPECT_EQ(after.width, first ? 1 : 3);
}

TEST_F(SimulatedRouterTest, LogFileHoldsOneLinePerRequestWithRawTargetAndHeaders) {
    // A fixed file name under gtest's temporary directory.
    options.logPath = ::testing::TempDir() + "routerdesk-sim-log-test.log";
    start();
    const std::string target = "/userRpm/WlanNetworkRpm.htm?ssid1=\xCE\xD2 x" + kRadioTail;
    get(target);
    // A head with a tab in its first line, to show how such bytes are logged.
    ask(router->port(), "GARBAGE\tline\r\n\r\n");

    std::ifstream file(options.logPath, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    // One line per request: the good request and the garbage.
    ASSERT_EQ(lines.size(), 2u);
    const std::string port = std::to_string(router->port());
    const std::string expectedTail =
        "\tGET\t" + target + "\tHost: 127.0.0.1:" + port + "\tAuthorization:YWRtaW46YWRtaW4=";
    // Each line starts with a 24-character UTC timestamp ending in Z. Tab-separated fields follow:
    // the method, the raw target and each header line as sent.
    EXPECT_EQ(lines[0].substr(24, expectedTail.size()), expectedTail);
    EXPECT_EQ(lines[0][23], 'Z');  // 2024-01-02T03:04:05.678Z
    EXPECT_NE(lines[0].find("\tReferer: http://127.0.0.1:" + port + target), std::string::npos);
    // The garbage's first line is a single field with its tab written as \x09, followed by a tab
    // and an empty field.
    EXPECT_EQ(lines[1].substr(24), "\tGARBAGE\\x09line\t");
}

TEST_F(SimulatedRouterTest, BusyPortIsRefusedRatherThanShared) {
    start();
    SimOptions same = options;
    // The same options but the first router's port, so start must fail rather than share it.
    // Options with the unchanged port get a different free port.
    same.port = router->port();
    SimulatedRouter second(same);
    EXPECT_FALSE(second.start());
    SimulatedRouter other(options);
    ASSERT_TRUE(other.start());
    EXPECT_NE(other.port(), router->port());
}

TEST_F(SimulatedRouterTest, StopCutsIdleConnectionsAndSlowAnswersShort) {
    options.misbehaviour.delay = 10s;
    start();
    Connection idle(router->port());
    // One connection sends nothing, and the other waits on an answer delayed by 10 s. The 50 ms
    // sleep lets the router read that request before stop.
    Connection waiting(router->port());
    waiting.send(programRequest(router->port(), "/userRpm/StatusRpm.htm"));
    std::this_thread::sleep_for(50ms);
    const auto begin = std::chrono::steady_clock::now();
    router->stop();
    // Stop must end both within 2 s instead of waiting out the delay, and the waiting client gets
    // no bytes.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
    EXPECT_EQ(waiting.receiveAll(), "");
}

}  // namespace
}  // namespace routerdesk::sim
