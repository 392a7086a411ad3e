// The simulated router's clients: made-up and added stations over pages of eight, the DHCP
// list in both dialects as the program reads them, and the control requests that change them.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/devices.h"
#include "core/router_request.h"
#include "status/device_reading.h"
#include "status/router_vocabulary.h"
#include "tests/sim/raw_client.h"
#include "tests/support/case_name.h"
#include "tools/router-sim/router_site.h"
#include "tools/router-sim/sim_control.h"
#include "tools/router-sim/simulated_router.h"

namespace routerdesk::sim {
namespace {

using namespace std::chrono_literals;

// Host names are compared as the bytes the program keeps, not as UTF-8, so these expected names
// are written byte by byte.
const std::string kLivingRoomPc = "\xBF\xCD\xCC\xFC\xB5\xE7\xC4\xD4";     // 客厅电脑
const std::string kStudyPc = "\xCA\xE9\xB7\xBF\xCC\xA8\xCA\xBD\xBB\xFA";  // 书房台式机

// One instantiation per dialect: name is handed to CaseName for the test's label, and dialect
// selects which page set the site answers with.
struct DialectCase {
    std::string name;
    Dialect dialect;
};

class ClientsTest : public ::testing::TestWithParam<DialectCase> {
  protected:
    // Ten made-up stations and two wired clients. With pages of eight, the three stations the test
    // adds bring the total to 13, which spills onto a second page.
    ClientsTest() {
        RouterState state;
        state.stationCount = 10;
        state.wiredCount = 2;
        model.replaceState(state, t0);
        // The same assertions run in both dialects, so the program's readers must produce
        // identical rows from either set of pages.
        rules.dialect = GetParam().dialect;
    }

    // Sends a request the way a logged-in browser on the LAN address would. Authorization and
    // rawAuthorization carry the same Base64 value, so the login check passes in either dialect. A
    // non-200 answer fails the test, with the target in the message.
    std::string get(const std::string& target) {
        SiteRequest request;
        request.target = target;
        request.authorization = encodeBase64("admin:admin");
        request.rawAuthorization = request.authorization;
        request.referer = "http://192.168.1.1/";
        request.host = "192.168.1.1";
        const SiteResponse response = answerRequest(model, rules, request, t0);
        EXPECT_EQ(response.status, 200) << target;
        return response.body;
    }
    // Control requests go straight to answerControl without any login, and only the status is
    // kept.
    int control(const std::string& target) { return answerControl(model, target, t0).status; }
    // Every station on every page, as the program gathers them.
    std::vector<StationRow> allStations() {
        // Page 1 must be read first, because the numbers of any further pages come from it through
        // laterStationPages.
        const StationPage first = readStationList(get(stationPageTarget(1)));
        std::vector<StationRow> rows = first.rows;
        for (const int page : laterStationPages(first)) {
            const StationPage later = readStationList(get(stationPageTarget(page)));
            rows.insert(rows.end(), later.rows.begin(), later.rows.end());
        }
        return rows;
    }

    // Every request and state change uses this one instant, so each read sees the state exactly as
    // the last change left it.
    TimePoint t0 = Clock::now();
    // t0 is declared first on purpose: members are initialised in declaration order, and this
    // initialiser reads t0.
    RouterModel model{RouterState{}, Timings{2000ms, 0ms}, t0};
    SiteRules rules;
};

TEST_P(ClientsTest, PagesOfStationsAndTheDhcpListJoinIntoDevices) {
    // 客厅 (UTF-8, form-encoded), a name with a comma, a MAC in lower case, one without a lease.
    ASSERT_EQ(control("/__sim/station/add?mac=d8:bb:2c:00:00:99&name=Tom%2C+iPad"), 200);
    ASSERT_EQ(control("/__sim/station/add?mac=A4-83-E7-00-00-98&name=%E5%AE%A2%E5%8E%85"), 200);
    ASSERT_EQ(control("/__sim/station/add?mac=02-00-00-00-00-97&lease=0"), 200);

    const StationPage first = readStationList(get(stationPageTarget(1)));
    // The total counts all 10 + 3 stations, while a page holds at most eight rows.
    EXPECT_EQ(first.total, 13);
    EXPECT_EQ(first.rows.size(), 8u);
    const std::vector<StationRow> stations = allStations();
    ASSERT_EQ(stations.size(), 13u);
    const std::vector<LeaseRow> leases = readDhcpClients(get(std::string(kDhcpClientsPage)));
    ASSERT_EQ(leases.size(), 14u);  // ten stations, two wired, two of the three added

    DeviceList list({}, true);
    list.observe(stations, &leases, std::chrono::system_clock::now());
    const std::vector<Device> devices = list.devices();
    // The devices are the union of both lists by MAC. The 13 stations cover 12 of the 14 leases
    // (ten made-up, two added), and the two wired leases add two more, giving 15.
    ASSERT_EQ(devices.size(), 15u);
    // A missing MAC is reported, and a default Device is returned rather than dereferencing end(),
    // so the checks that follow still run.
    const auto find = [&](std::string_view mac) {
        const auto at = std::ranges::find(devices, std::string(mac), &Device::mac);
        EXPECT_NE(at, devices.end()) << mac;
        return at == devices.end() ? Device{} : *at;
    };
    // Whatever form a MAC had on input, it comes out in upper case with dashes;
    // "d8:bb:2c:00:00:99" is found below as "D8-BB-2C-00-00-99".
    const Device iphone = find("A4-83-E7-3C-00-00");
    EXPECT_EQ(iphone.hostName, "iPhone");
    EXPECT_EQ(iphone.maker, "Apple, Inc.");
    EXPECT_TRUE(iphone.wireless && iphone.online);
    EXPECT_EQ(find("8C-16-45-3C-00-07").hostName, kLivingRoomPc);
    EXPECT_EQ(find("D8-BB-2C-3C-00-06").hostName, "");  // this one sends no host name
    const Device tom = find("D8-BB-2C-00-00-99");
    // "Tom%2C+iPad" decodes to a comma and a blank, and the comma survives both list readers.
    EXPECT_EQ(tom.hostName, "Tom, iPad");
    EXPECT_TRUE(tom.wireless);
    // The name went in as form-encoded UTF-8 and comes back in the router's own byte form.
    EXPECT_EQ(find("A4-83-E7-00-00-98").hostName, "\xBF\xCD\xCC\xFC");  // 客厅
    // This MAC is one of the two wired clients, which exist only in the lease list.
    const Device nas = find("00-11-32-7A-00-00");
    EXPECT_EQ(nas.hostName, "DiskStation");
    EXPECT_EQ(nas.maker, "Synology Incorporated");
    EXPECT_FALSE(nas.wireless);
    EXPECT_EQ(find("10-BF-48-7A-00-01").hostName, kStudyPc);
    // The lease=0 station still appears as a device, but its prefix yields no maker.
    EXPECT_EQ(find("02-00-00-00-00-97").maker, "");

    // Leaving the Wi-Fi keeps the lease; the lease's end takes the client away.
    ASSERT_EQ(control("/__sim/station/remove?mac=D8-BB-2C-00-00-99"), 200);
    // 13 - 1 = 12 stations, while the leases stay at 14.
    EXPECT_EQ(allStations().size(), 12u);
    EXPECT_EQ(readDhcpClients(get(std::string(kDhcpClientsPage))).size(), 14u);
    // Lease removal accepts a lower-case MAC without separators.
    ASSERT_EQ(control("/__sim/lease/remove?mac=d8bb2c000099"), 200);
    EXPECT_EQ(readDhcpClients(get(std::string(kDhcpClientsPage))).size(), 13u);
    // A second removal is refused with 400, because the lease is already gone.
    EXPECT_EQ(control("/__sim/lease/remove?mac=D8-BB-2C-00-00-99"), 400);

    // A wired client; the radio off empties the station list. The made-up stations' leases go
    // with them, the added clients' and the wired ones' stay.
    ASSERT_EQ(control("/__sim/lease/add?mac=00-11-32-00-00-01&name=NAS2&ip=192.168.1.9"), 200);
    // State changes go through the model: a copy is taken at t0, edited, and put back.
    RouterState state = model.stateAt(t0);
    state.radioOn = false;
    model.replaceState(state, t0);
    EXPECT_TRUE(allStations().empty());
    const std::vector<LeaseRow> after = readDhcpClients(get(std::string(kDhcpClientsPage)));
    // 14 minus the ten made-up stations' leases leaves 4: the two wired clients, the added "…-98",
    // and NAS2.
    EXPECT_EQ(after.size(), 4u);
    // The newest lease sorts last.
    EXPECT_EQ(after.back().ip, "192.168.1.9");
}

INSTANTIATE_TEST_SUITE_P(BothDialects, ClientsTest,
                         ::testing::Values(DialectCase{"chinese", Dialect::chinese},
                                           DialectCase{"english", Dialect::english}),
                         routerdesk::testing::CaseName{});

// Each target breaks a different rule: an unknown verb, an extra path segment, an unknown kind, a
// MAC with five groups, no MAC at all, a name with no GBK form, and removing a station never
// added. Each must get 400 with a non-empty explanation.
TEST(SimControlTest, RequestsThatMakeNoSenseChangeNothing) {
    const TimePoint t0 = Clock::now();
    RouterModel model{RouterState{}, Timings{2000ms, 0ms}, t0};
    for (const std::string target : {
             "/__sim/station/join?mac=A4-83-E7-00-00-01",
             "/__sim/station/add/more?mac=A4-83-E7-00-00-01",
             "/__sim/guest/add?mac=A4-83-E7-00-00-01", "/__sim/station/add?mac=A4-83-E7-00-00",
             "/__sim/station/add",
             "/__sim/station/add?mac=A4-83-E7-00-00-01&name=%F0%9F%98%80",  // no GBK for it
             "/__sim/station/remove?mac=A4-83-E7-00-00-01",                 // never added
         }) {
        const SiteResponse response = answerControl(model, target, t0);
        EXPECT_EQ(response.status, 400) << target;
        EXPECT_FALSE(response.body.empty()) << target;
    }
    // No client list entry remains, so none of the refused requests left a partial client behind.
    EXPECT_TRUE(model.stateAt(t0).clients.empty());
}

// This test runs through the real listening socket, not answerControl.
TEST(SimControlTest, AStationAddedOverLoopbackShowsOnTheNextPage) {
    SimOptions options;
    options.initialState.stationCount = 1;
    // With a zero station step, the one made-up station is on the page as soon as the router
    // starts.
    options.timings.stationStep = 0ms;
    SimulatedRouter router(options);
    ASSERT_TRUE(router.start());
    // No login: the control requests are the test's, not the router's.
    const testing::Answer added = testing::ask(
        router.port(),
        testing::plainRequest("/__sim/station/add?mac=A4-83-E7-00-00-01&name=iPad", {}));
    EXPECT_EQ(added.status, 200);
    const testing::Answer page =
        testing::ask(router.port(),
                     testing::programRequest(router.port(), "/userRpm/WlanStationRpm.htm?Page=1"));
    const StationPage stations = readStationList(page.body);
    // 1 made-up + 1 added = 2, with the added station listed after the made-up one.
    EXPECT_EQ(stations.total, 2);
    ASSERT_EQ(stations.rows.size(), 2u);
    EXPECT_EQ(stations.rows[1].mac, "A4-83-E7-00-00-01");
}

}  // namespace
}  // namespace routerdesk::sim
