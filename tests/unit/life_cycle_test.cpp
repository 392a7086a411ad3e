/*
 * Tests the program's start and end against a recording host and a scripted transport, with the
 * settings file in a fresh temporary folder. `startUp` loads the stored login or opens the login
 * window, sets the refresh period, runs a first pass over three pages and schedules an early show
 * of the window. Each test then checks the host's recorded events, status lines and counters.
 * Ending the process surfaces as a thrown `ProcessEnded`, which the fixture turns into an exit
 * code.
 */
#include "app/life_cycle.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/confirm_login.h"
#include "core/settings.h"
#include "skin/theme.h"
#include "status/outcome_texts.h"
#include "status/refresh.h"
#include "status/status_texts.h"
#include "tests/support/case_name.h"
#include "tests/support/recording_host.h"
#include "tests/support/scripted_transport.h"
#include "tests/support/temp_folder.h"

namespace routerdesk {
namespace {

using testing::ProcessEnded;
using testing::RecordingHost;
using testing::ScriptedTransport;
using Events = std::vector<std::string>;

// No login is stored unless a test calls `storeLogin`, so `startUp` otherwise sees a first run.
class LifeCycleTest : public ::testing::Test {
  protected:
    LifeCycleTest() { context.settingsFile = folder.path() / "settings.ini"; }

    // Being an ASSERT inside a void helper, a failed save stops only this helper; the test goes
    // on.
    void storeLogin(const RouterLogin& login) {
        ASSERT_TRUE(saveLogin(login, context.settingsFile).saved);
    }

    // Runs startUp; the exit code when it ended the process.
    std::optional<int> runStartUp() {
        try {
            startUp(context);
        } catch (const ProcessEnded& ended) {
            return ended.exitCode;
        }
        return std::nullopt;
    }

    // An empty body for each page the refresh pass requests, so every request gets an answer.
    void answerEveryPage() {
        for (std::string_view page : {kStatusPage, kWlanNetworkPage, kWlanStationPage}) {
            transport->answer(std::string(page), "");
        }
    }

    testing::TempFolder folder;
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    RecordingHost host;
    // Members are built in declaration order, so `host` and `transport` exist before `context`
    // takes them.
    ProgramContext context{host, transport};
};

// Closing the window without confirming ends with code 0, sends no request and writes no settings
// file.
TEST_F(LifeCycleTest, FirstRunClosedLoginWindowEndsSilentlyWithZero) {
    EXPECT_EQ(runStartUp(), 0);
    EXPECT_EQ(host.events, (Events{"theme", "dispatch", "login window", "end 0"}));
    EXPECT_EQ(host.themeNumber, kDefaultThemeNumber);
    EXPECT_TRUE(transport->requests().empty());
    EXPECT_FALSE(std::filesystem::exists(context.settingsFile));
}

// The 3000 ms period is set before the first pass dispatches, and the show is then scheduled 1000
// ms ahead. The three targets are the three pages.
TEST_F(LifeCycleTest, StoredLoginStartsTimerBeforeFirstPassThenActivates) {
    storeLogin({"admin", "admin", "8080", "10.0.0.1"});
    answerEveryPage();
    EXPECT_EQ(runStartUp(), std::nullopt);
    EXPECT_EQ(host.events, (Events{"theme", "dispatch", "period 3000", "dispatch", "run after 1000",
                                   "dispatch", "dispatch", "activate"}));
    EXPECT_EQ(context.login, (RouterLogin{"admin", "admin", "8080", "10.0.0.1"}));
    EXPECT_EQ(transport->targets().size(), 3u);
    EXPECT_TRUE(host.statusLines.empty());  // the initial text stays until the first tick

    // The early show finds the pass already done, so it shows nothing and writes no status line.
    host.runDelayedCalls(true);  // the early show falls due after a pass that answered at once
    EXPECT_EQ(host.shows, 0);
    EXPECT_TRUE(host.statusLines.empty());
}

// A first pass still waiting when the early show falls due: the window appears with the
// "connecting" line, and the end of the pass replaces that line with how it went.
struct SlowStartCase {
    const char* name;
    bool routerAnswers;
    std::string lineAfterPass;
    Color colorAfterPass;
};

class SlowStartTest : public LifeCycleTest, public ::testing::WithParamInterface<SlowStartCase> {};

TEST_P(SlowStartTest, ShowsTheWindowWhileThePassWaits) {
    const SlowStartCase& c = GetParam();
    storeLogin({"admin", "admin", "80", "10.0.0.1"});
    if (c.routerAnswers) {
        answerEveryPage();
    }
    // Each request waits 20 ms, so the pass is still waiting when dispatching starts.
    transport->setDelay(std::chrono::milliseconds(20));
    // Running the delayed calls on each dispatch makes the early show fall due during the pass.
    host.onDispatch = [&] { host.runDelayedCalls(true); };  // as if a second had gone by
    EXPECT_EQ(runStartUp(), std::nullopt);

    EXPECT_EQ(host.shows, 1);
    ASSERT_EQ(host.statusLines.size(), 2u);
    EXPECT_EQ(host.statusLines[0], std::make_pair(std::string(texts::kConnecting), kBlue));
    EXPECT_EQ(host.statusLines[1], std::make_pair(c.lineAfterPass, c.colorAfterPass));
    const auto show = std::find(host.events.begin(), host.events.end(), "show");
    const auto activate = std::find(host.events.begin(), host.events.end(), "activate");
    EXPECT_LT(show, activate);
}

// When the router never answers, the line joins three texts: the opening, the refused reason and
// the no-good-pass ending.
INSTANTIATE_TEST_SUITE_P(Table, SlowStartTest,
                         ::testing::Values(SlowStartCase{"router_answers_late", true,
                                                         std::string(texts::kRefreshNotice), kBlue},
                                           SlowStartCase{
                                               "router_never_answers", false,
                                               std::string(texts::kUnreachableOpen) +
                                                   std::string(texts::kReasonRefused) +
                                                   std::string(texts::kUnreachableNoGoodPass),
                                               kRed}),
                         testing::CaseName());

// A 401 reply to the status page is a refused login. The timer is stopped (period 0), the single
// message is shown, and the window is activated once but never shown.
TEST_F(LifeCycleTest, RefusedLoginAtStartStopsTheTimerAndSaysSo) {
    storeLogin({"admin", "wrong", "80", "10.0.0.1"});
    transport->answer(std::string(kStatusPage), "Login Incorrect", 401);
    // The early show falls due while the message is up: the window still waits for it.
    host.duringMessage = [&] { host.runDelayedCalls(true); };
    EXPECT_EQ(runStartUp(), std::nullopt);
    EXPECT_TRUE(host.delayedCalls.empty());
    EXPECT_EQ(host.shows, 0);
    EXPECT_EQ(host.refreshPeriod, 0u);
    EXPECT_EQ(host.messages.size(), 1u);
    ASSERT_EQ(host.statusLines.size(), 1u);
    EXPECT_EQ(host.statusLines[0], std::make_pair(std::string(texts::kLoginRefusedStatus), kRed));
    EXPECT_EQ(host.activations, 1);
}

// Stored blanks count as an account and password, even with the port and address left empty, so no
// login window opens.
TEST_F(LifeCycleTest, BlanksCountAsEntered) {
    storeLogin({" ", " ", "", ""});
    EXPECT_EQ(runStartUp(), std::nullopt);
    EXPECT_EQ(host.loginWindows, 0);
}

// The window opens once, yet start-up still sends requests with the stored account and an empty
// password.
TEST_F(LifeCycleTest, AccountWithoutPasswordGoesOnWithEmptyPassword) {
    storeLogin({"admin", "", "80", "10.0.0.1"});
    EXPECT_EQ(runStartUp(), std::nullopt);
    EXPECT_EQ(host.loginWindows, 1);
    ASSERT_FALSE(transport->requests().empty());
    EXPECT_TRUE(transport->requests()[0].headers.starts_with("Authorization:YWRtaW46\r\n"));
}

// Confirming from inside the login window updates `context.login`, so the first request already
// goes to the new address.
TEST_F(LifeCycleTest, LoginSavedInTheWindowIsUsedAtOnce) {
    host.loginWindow = [&] {
        EXPECT_TRUE(confirmLogin(context, {"root", "secret", "81", "10.9.9.9"}));
    };
    EXPECT_EQ(runStartUp(), std::nullopt);
    EXPECT_EQ(context.login, (RouterLogin{"root", "secret", "81", "10.9.9.9"}));
    ASSERT_FALSE(transport->requests().empty());
    EXPECT_EQ(transport->requests()[0].host, "10.9.9.9");
    EXPECT_EQ(host.activations, 1);
}

// Closing sets the refresh period to 0. Ending then throws, clears the login and records the exit
// code.
TEST_F(LifeCycleTest, CloseStopsTheTimerAndEndReleasesTheLogin) {
    host.refreshPeriod = kRefreshPeriodMs;
    context.login = {"a", "b", "c", "d"};
    handleCloseRequest(context);
    EXPECT_EQ(host.refreshPeriod, 0u);
    EXPECT_THROW(endProgram(context, 0), ProcessEnded);
    EXPECT_EQ(context.login, RouterLogin{});
    EXPECT_EQ(host.events.back(), "end 0");
}

}  // namespace
}  // namespace routerdesk
