#include "core/life_cycle.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/login.h"
#include "core/settings.h"
#include "skin/theme.h"
#include "status/outcome_texts.h"
#include "status/refresh.h"
#include "tests/support/recording_host.h"
#include "tests/support/scripted_transport.h"
#include "tests/support/temp_folder.h"

namespace routerdesk {
namespace {

using testing::ProcessEnded;
using testing::RecordingHost;
using testing::ScriptedTransport;
using Events = std::vector<std::string>;

class LifeCycleTest : public ::testing::Test {
  protected:
    LifeCycleTest() { context.settingsFile = folder.path() / "settings.ini"; }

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

    testing::TempFolder folder;
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    RecordingHost host;
    ProgramContext context{host, transport};
};

TEST_F(LifeCycleTest, FirstRunClosedLoginWindowEndsSilentlyWithZero) {
    EXPECT_EQ(runStartUp(), 0);
    EXPECT_EQ(host.events, (Events{"theme", "dispatch", "login window", "end 0"}));
    EXPECT_EQ(host.themeNumber, kDefaultThemeNumber);
    EXPECT_TRUE(transport->requests().empty());
    EXPECT_FALSE(std::filesystem::exists(context.settingsFile));
}

TEST_F(LifeCycleTest, StoredLoginStartsTimerBeforeFirstPassThenActivates) {
    storeLogin({"admin", "admin", "8080", "10.0.0.1"});
    EXPECT_EQ(runStartUp(), std::nullopt);
    EXPECT_EQ(host.events, (Events{"theme", "dispatch", "period 3000", "dispatch", "run after 1000",
                                   "dispatch", "dispatch", "activate"}));
    EXPECT_EQ(context.login, (RouterLogin{"admin", "admin", "8080", "10.0.0.1"}));
    EXPECT_EQ(transport->targets().size(), 3u);
    EXPECT_TRUE(host.statusLines.empty());  // the initial text stays until the first tick
}

// The window shows early only for a router that keeps the first pass waiting; then it says why
// the fields are empty. A router that answers at once fills them before anybody sees the window.
TEST_F(LifeCycleTest, MainWindowShowsDuringTheFirstPassOnlyWhenTheRouterIsSlow) {
    struct Case {
        std::chrono::milliseconds delay;
        bool shownEarly;
    };
    for (const Case c : {Case{std::chrono::milliseconds(0), false},
                         Case{kFirstPassPatience + std::chrono::milliseconds(300), true}}) {
        RecordingHost slowHost;
        auto slowTransport = std::make_shared<ScriptedTransport>();
        slowTransport->setDelay(c.delay);
        ProgramContext slowContext{slowHost, slowTransport};
        slowContext.settingsFile = context.settingsFile;
        storeLogin({"admin", "admin", "80", "127.0.0.1"});
        startUp(slowContext);
        slowHost.runDelayedCalls(true);  // a call still due after start-up must change nothing
        const auto show = std::ranges::find(slowHost.events, "show");
        const auto activate = std::ranges::find(slowHost.events, "activate");
        EXPECT_EQ(show != slowHost.events.end(), c.shownEarly) << c.delay.count();
        EXPECT_EQ(slowHost.shows, c.shownEarly ? 1 : 0);
        if (c.shownEarly) {
            EXPECT_LT(show, activate);
            ASSERT_FALSE(slowHost.statusLines.empty());
            EXPECT_EQ(slowHost.statusLines.front(),
                      (std::pair{std::string(texts::kConnecting), kBlue}));
        } else {
            EXPECT_TRUE(slowHost.statusLines.empty());
        }
    }
}

TEST_F(LifeCycleTest, BlanksCountAsEntered) {
    storeLogin({" ", " ", "", ""});
    EXPECT_EQ(runStartUp(), std::nullopt);
    EXPECT_EQ(host.loginWindows, 0);
}

TEST_F(LifeCycleTest, AccountWithoutPasswordGoesOnWithEmptyPassword) {
    storeLogin({"admin", "", "80", "10.0.0.1"});
    EXPECT_EQ(runStartUp(), std::nullopt);
    EXPECT_EQ(host.loginWindows, 1);
    ASSERT_FALSE(transport->requests().empty());
    EXPECT_TRUE(transport->requests()[0].headers.starts_with("Authorization:YWRtaW46\r\n"));
}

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
