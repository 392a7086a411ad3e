// The device list fed by real refresh passes against the simulated router, in both dialects:
// the pages each pass adds, the join told once, the names file written beside the settings.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/devices.h"
#include "status/refresh.h"
#include "status/router_vocabulary.h"
#include "tests/integration/sim_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"

namespace routerdesk {
namespace {

struct DialectCase {
    std::string name;
    sim::Dialect dialect;
};

// Ten wireless stations plus one wired client make the 11 devices checked after the first pass;
// adding one more client later makes the 12 the names file holds.
sim::SimOptions withClients(sim::Dialect dialect) {
    sim::SimOptions options;
    options.dialect = dialect;
    options.timings = {std::chrono::milliseconds(200), std::chrono::milliseconds(0)};
    options.initialState.stationCount = 10;
    options.initialState.wiredCount = 1;
    return options;
}

class DevicesAgainstRouterTest : public testing::SimulatedRouterTest,
                                 public ::testing::WithParamInterface<DialectCase> {
  protected:
    // The dialect comes from the test parameter. The settings file is placed in the temporary
    // folder so the names file written beside it stays there too.
    DevicesAgainstRouterTest() : SimulatedRouterTest(withClients(GetParam().dialect)) {
        context.settingsFile = folder.path() / "settings.ini";
    }

    // The targets the router got during one pass.
    std::vector<std::string> pass() {
        // The request count is taken before the refresh, so only the targets logged from that
        // index on, meaning this pass alone, are returned.
        const std::size_t before = router.requests().size();
        refreshStatus(context);
        std::vector<std::string> targets;
        const std::vector<sim::LoggedRequest> all = router.requests();
        for (std::size_t i = before; i < all.size(); ++i) {
            targets.push_back(all[i].head.target);
        }
        return targets;
    }
    static long dhcpRequests(const std::vector<std::string>& targets) {
        return std::ranges::count(targets, std::string(kDhcpClientsPage));
    }

    routerdesk::testing::TempFolder folder;
    // Held by pointer so the test can destroy it and build a new one, standing in for the next
    // program run.
    std::unique_ptr<DeviceWatch> watch;
};

TEST_P(DevicesAgainstRouterTest, AJoinIsToldOnceAndTheDhcpListAskedForOnlyWhenItMatters) {
    watch = std::make_unique<DeviceWatch>(context);
    // Every refresh pass ends by handing its results to the watch.
    context.afterPass = [this] { watch->afterPass(); };

    const std::vector<std::string> first = pass();
    EXPECT_EQ(std::ranges::count(first, std::string("/userRpm/WlanStationRpm.htm?Page=2")), 1);
    EXPECT_EQ(dhcpRequests(first), 1);  // the first run's devices, for their names
    EXPECT_TRUE(host.notices.empty());
    ASSERT_EQ(watch->list().devices().size(), 11u);

    // A second pass with no newcomer asks for no DHCP list.
    EXPECT_EQ(dhcpRequests(pass()), 0);
    router.updateState([](sim::RouterState& state) {
        state.clients.push_back({"A4-83-E7-00-00-01", "\xBF\xCD\xCC\xFC iPad",  // 客厅 iPad
                                 "192.168.1.150", true, true});
    });
    // One new client costs exactly one DHCP request and raises exactly one notice.
    EXPECT_EQ(dhcpRequests(pass()), 1);
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].body,
              "Apple, Inc. \xBF\xCD\xCC\xFC iPad\xA3\xA8"
              "A4-83-E7-00-00-01\xA3\xA9");
    EXPECT_EQ(dhcpRequests(pass()), 0);

    watch->setWindowOpen(true);
    // With the window open, the DHCP list is asked for on every pass, yet the known device raises
    // no second notice.
    EXPECT_EQ(dhcpRequests(pass()), 1);
    EXPECT_EQ(dhcpRequests(pass()), 1);
    EXPECT_EQ(host.notices.size(), 1u);

    // The next run knows all twelve: nobody is news, and the file kept them.
    context.afterPass = nullptr;
    watch.reset();
    watch = std::make_unique<DeviceWatch>(context);
    context.afterPass = [this] { watch->afterPass(); };
    // The new watch reads the names file the old one wrote, so all 12 devices are already known.
    EXPECT_EQ(watch->namesFile().state, DeviceNames::State::read);
    EXPECT_EQ(watch->namesFile().devices.size(), 12u);
    EXPECT_EQ(dhcpRequests(pass()), 0);
    EXPECT_EQ(host.notices.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothDialects, DevicesAgainstRouterTest,
                         ::testing::Values(DialectCase{"chinese", sim::Dialect::chinese},
                                           DialectCase{"english", sim::Dialect::english}),
                         routerdesk::testing::CaseName{});

}  // namespace
}  // namespace routerdesk
