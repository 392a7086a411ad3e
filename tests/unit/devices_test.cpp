/*
 * Checks the device tracking built on the station and lease parsers. DeviceList joins wireless
 * stations and DHCP leases by normalised MAC into Devices, keeps a book of names and sightings,
 * and returns a DeviceJoin for a MAC it has not known before. DeviceWatch drives it after each
 * router pass: it asks the transport for later station pages and the DHCP list only when needed,
 * sends notices to the host and saves the book to a devices file in the settings folder. The
 * fixture fakes a pass by storing a parsed first station page in the context and calling
 * afterPass, then reads back which pages that call requested.
 */
#include "app/devices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/device_texts.h"
#include "status/router_vocabulary.h"
#include "status/status_reading.h"
#include "tests/support/recording_host.h"
#include "tests/support/scripted_transport.h"
#include "tests/support/temp_folder.h"
#include "tools/router-sim/firmware_page.h"

namespace routerdesk {
namespace {

using sim::ScriptValue;
using sim::script_values::n;
using sim::script_values::q;
using sim::script_values::Values;
using std::chrono::seconds;
using testing::RecordingHost;
using testing::ScriptedTransport;

// A fixed start; the fixture's clock steps 3 seconds per pass from here.
const SeenAt kStart = std::chrono::system_clock::from_time_t(1'800'000'000);
// Non-ASCII name bytes, used to check that names pass through unchanged.
const std::string kLivingRoomPc = "\xBF\xCD\xCC\xFC\xB5\xE7\xC4\xD4";  // 客厅电脑

TEST(DeviceRequestTest, LaterStationPagesOnlyWhenOnePageDoesNotHoldThemAll) {
    struct Case {
        std::optional<int> total;
        int page;
        int perPage;
        std::vector<int> later;
    };
    // The later pages run from 2 up to the total divided by the page size, rounded up: 17 at 8 to
    // a page is 3 pages, so 2 and 3, while no total or a zero page size asks for none.
    const Case cases[] = {
        {std::nullopt, 1, 8, {}},
        {0, 1, 8, {}},
        {8, 1, 8, {}},
        {9, 1, 8, {2}},
        {17, 1, 8, {2, 3}},
        {9, 1, 0, {}},
        // Only the first page decides, or a later page would ask for itself again.
        {17, 2, 8, {}},
        // A count no router reaches asks for no more pages than one could fill.
        {4000, 1, 1, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    // 4000 at one to a page would be 4000 pages, but the list stops at 16, so only pages 2 to 16
    // are asked.
    for (const Case& c : cases) {
        StationPage first;
        first.total = c.total;
        first.page = c.page;
        first.perPage = c.perPage;
        EXPECT_EQ(laterStationPages(first), c.later)
            << c.total.value_or(-1) << " on page " << c.page << " of " << c.perPage;
    }
}

// The DHCP list is left unasked only when both arguments are false.
TEST(DeviceRequestTest, DhcpListWhileTheWindowIsOpenOrForANewStation) {
    EXPECT_FALSE(wantsDhcpClients(false, false));
    EXPECT_TRUE(wantsDhcpClients(false, true));
    EXPECT_TRUE(wantsDhcpClients(true, false));
    EXPECT_TRUE(wantsDhcpClients(true, true));
}

// A station row with state 5 and the given received and sent counts.
StationRow station(std::string mac, long long received = 10, long long sent = 20) {
    return {std::move(mac), 5, received, sent};
}

TEST(DeviceListTest, StationsAndLeasesJoinByMacWhateverTheSpelling) {
    // An empty book, and with true the first observe is a baseline that reports no joins.
    DeviceList list({}, true);
    const std::vector<StationRow> stations = {station("a4-83-e7-00-00-01"),
                                              station("64-09-80-00-00-02")};
    // The first lease's colon spelling matches the first station's hyphens; the third lease has no
    // valid MAC and adds no device.
    const std::vector<LeaseRow> leases = {
        {"iPhone", "A4:83:E7:00:00:01", "192.168.1.100", "01:00:00"},
        {kLivingRoomPc, "00-11-32-7A-00-00", "192.168.1.60", "01:00:00"},
        {"", "not a mac", "192.168.1.61", "01:00:00"},
    };
    EXPECT_TRUE(list.observe(stations, &leases, kStart).empty());  // the baseline

    // Three devices: the two stations, the first one joined with its lease, and the wired PC known
    // only from a lease.
    const std::vector<Device> devices = list.devices();
    ASSERT_EQ(devices.size(), 3u);
    // Online first, then by the name shown: "" (no lease yet), "iPhone", the wired PC.
    EXPECT_EQ(devices[0].mac, "64-09-80-00-00-02");
    // The maker is filled in from the MAC, so even the station with no lease has one.
    EXPECT_EQ(devices[0].maker, "Xiaomi Communications Co Ltd");
    EXPECT_TRUE(devices[0].wireless);
    EXPECT_EQ(devices[1].mac, "A4-83-E7-00-00-01");
    EXPECT_EQ(devices[1].hostName, "iPhone");
    EXPECT_EQ(devices[1].ip, "192.168.1.100");
    EXPECT_EQ(devices[1].maker, "Apple, Inc.");
    // The joined device takes its counts from the station and its IP and host name from the lease.
    EXPECT_EQ(devices[1].packetsReceived, 10);
    EXPECT_TRUE(devices[1].online);
    EXPECT_EQ(devices[2].mac, "00-11-32-7A-00-00");
    EXPECT_EQ(devices[2].shownName(), kLivingRoomPc);
    EXPECT_FALSE(devices[2].wireless);  // known from a lease alone: wired
    EXPECT_TRUE(devices[2].online);
}

TEST(DeviceListTest, OnlyAStationNeverSeenBeforeJoins) {
    // A book entry first seen a day before kStart and last seen an hour before it.
    DeviceBook known;
    known["A4-83-E7-00-00-01"] = {"Anna", kStart - seconds(86400), kStart - seconds(3600)};
    DeviceList list(known, false);
    // hasNeverSeen compares normalised MACs with the book, so the lowercase spelling counts as
    // known and only the second list holds a stranger.
    EXPECT_FALSE(list.hasNeverSeen(std::vector{station("A4-83-E7-00-00-01")}));
    EXPECT_TRUE(
        list.hasNeverSeen(std::vector{station("a4-83-e7-00-00-01"), station("02-00-00-00-00-09")}));

    // A device from the file is no news; a new one is, once, with what the leases tell of it.
    const std::vector<LeaseRow> leases = {{"Tom, iPad", "D8-BB-2C-00-00-03", "192.168.1.102", ""}};
    // Three station rows but two MACs, since two of them spell the same one; the book's MAC is no
    // news, so there is one join, its host name taken from the lease with the same MAC.
    std::vector<DeviceJoin> joins =
        list.observe(std::vector{station("A4-83-E7-00-00-01"), station("d8-bb-2c-00-00-03"),
                                 station("D8-BB-2C-00-00-03")},
                     &leases, kStart);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].mac, "D8-BB-2C-00-00-03");
    EXPECT_EQ(joins[0].maker, "Apple, Inc.");
    EXPECT_EQ(joins[0].hostName, "Tom, iPad");
    // Seen again 3 seconds later with no leases, the same station is not reported a second time.
    EXPECT_TRUE(
        list.observe(std::vector{station("D8-BB-2C-00-00-03")}, nullptr, kStart + seconds(3))
            .empty());

    // The one from the file keeps its first sighting and name; leaving keeps its last sighting.
    const std::vector<Device> devices = list.devices();
    // The book's device was missing from the last observe, so it is offline, keeps the book's
    // first sighting, takes kStart as its last sighting because it was still listed then, and has
    // no packet count.
    const auto anna = std::ranges::find(devices, std::string("A4-83-E7-00-00-01"), &Device::mac);
    ASSERT_NE(anna, devices.end());
    EXPECT_EQ(anna->shownName(), "Anna");
    EXPECT_FALSE(anna->online);
    EXPECT_EQ(anna->firstSeen, kStart - seconds(86400));
    EXPECT_EQ(anna->lastSeen, kStart);
    EXPECT_FALSE(anna->packetsReceived);
}

TEST(DeviceListTest, ANameGivenStaysInTheBook) {
    // bookSaved clears the changed flag, so bookChanged afterwards reflects only the rename.
    DeviceList list({}, true);
    list.observe(std::vector{station("A4-83-E7-00-00-01")}, nullptr, kStart);
    list.bookSaved();
    // Renaming a MAC the list never saw fails; the colon spelling of a seen one is normalised and
    // succeeds, and the book's first sighting is that of the observe.
    EXPECT_FALSE(list.rename("00-00-00-00-00-09", "x"));
    EXPECT_TRUE(list.rename("a4:83:e7:00:00:01", kLivingRoomPc));
    EXPECT_TRUE(list.bookChanged());
    EXPECT_EQ(list.book().at("A4-83-E7-00-00-01").name, kLivingRoomPc);
    EXPECT_EQ(list.book().at("A4-83-E7-00-00-01").firstSeen, kStart);
}

TEST(DeviceListTest, TheNotificationNamesMakerHostAndMac) {
    // The body is the maker, a space and the host name, then the MAC between two fixed byte pairs.
    EXPECT_EQ(joinNotice({"A4-83-E7-00-00-01", "Apple, Inc.", "iPhone", kStart}).body,
              "Apple, Inc. iPhone\xA3\xA8"
              "A4-83-E7-00-00-01\xA3\xA9");
    // With neither maker nor host name, the unknown-maker text takes their place with no space
    // after it, and the notice still has the join title and the device topic.
    const TrayNotice bare = joinNotice({"02-00-00-00-00-01", "", "", kStart});
    EXPECT_EQ(bare.title, texts::kDeviceJoinedTitle);
    EXPECT_EQ(bare.body, std::string(texts::kUnknownMaker) +
                             "\xA3\xA8"
                             "02-00-00-00-00-01\xA3\xA9");
    EXPECT_EQ(bare.topic, NoticeTopic::device);
}

// ---- In the program: the pages a pass adds, the joins told, the names kept ----

std::string stationPage(int total, int page, const std::vector<std::string>& macs) {
    // Each station row is four values with state 5 and counts 1 and 2; the header gives a page
    // size of 8, as real pages do.
    Values rows;
    for (const std::string& mac : macs) {
        rows.insert(rows.end(), {q(mac), n(5), n(1), n(2)});
    }
    return sim::renderFirmwarePage(
        {sim::renderScriptArray("wlanHostPara", {n(total), n(page), n(8), n(5000), n(4)}),
         sim::renderScriptArray("hostList", rows)});
}

std::string dhcpPage(const std::vector<LeaseRow>& leases) {
    // Each lease is written as four quoted values, and its count goes into DHCPDynPara.
    Values rows;
    for (const LeaseRow& lease : leases) {
        rows.insert(rows.end(), {q(lease.hostName), q(lease.mac), q(lease.ip), q(lease.leaseTime)});
    }
    return sim::renderFirmwarePage(
        {sim::renderScriptArray("DHCPDynList", rows),
         sim::renderScriptArray("DHCPDynPara", {n(static_cast<long long>(leases.size())), n(4)})});
}

// MACs numbered from 00, with the last byte in uppercase hex, so the eleventh ends in 0A, the same
// MAC as the fixture's second lease.
std::vector<std::string> macs(int count) {
    std::vector<std::string> all;
    for (int i = 0; i < count; ++i) {
        char mac[24];
        std::snprintf(mac, sizeof mac, "A4-83-E7-00-00-%02X", i & 0xFF);
        all.push_back(mac);
    }
    return all;
}

class DeviceWatchTest : public ::testing::Test {
  protected:
    // The DHCP answer is set before DeviceWatch is built: it leases ...00, one of the stations,
    // and ...0A, which never shows up as a station and so counts as wired.
    DeviceWatchTest() {
        context.login = {"admin", "admin", "80", "192.168.1.1"};
        // The devices file sits in this same temporary folder, where later tests write or block
        // it.
        context.settingsFile = folder.path() / "settings.ini";
        // The watch reads the time through context.now, so pass can move the clock forward by
        // hand.
        context.now = [this] { return clock; };
        transport->answer(std::string(kDhcpClientsPage),
                          dhcpPage({{"iPhone", "A4-83-E7-00-00-00", "192.168.1.100", "01:00:00"},
                                    {"", "A4-83-E7-00-00-0A", "192.168.1.110", "01:00:00"}}));
        watch = std::make_unique<DeviceWatch>(context);
    }

    // What a pass leaves behind when it read this first station page.
    void pass(const std::string& firstStationPage) {
        // Steps the clock 3 seconds, stores the parsed page as a reachable pass's status, and
        // notes how many requests came before, so passTargets lists only those that afterPass
        // made.
        clock += seconds(3);
        StatusReading reading;
        readStationPage(firstStationPage, reading);
        context.routerStatus = reading;
        context.lastPass.result = PassRecord::Result::reachable;
        before = transport->targets().size();
        watch->afterPass();
    }
    std::vector<std::string> passTargets() const {
        const std::vector<std::string> all = transport->targets();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }

    // Members are built in declaration order, so folder, transport and host exist before context
    // takes them, and watch is made last, in the constructor body.
    testing::TempFolder folder;
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    RecordingHost host;
    ProgramContext context{host, transport, std::make_shared<InlineWorkers>()};
    SeenAt clock = kStart;
    std::unique_ptr<DeviceWatch> watch;
    std::size_t before = 0;
};

TEST_F(DeviceWatchTest, DhcpOnlyForANewStationOrAnOpenWindowAndLaterPagesOnlyWhenNeeded) {
    const std::string one = "/userRpm/AssignedIpAddrListRpm.htm";
    pass(stationPage(2, 1, macs(2)));  // the first run's baseline: all new, no notification
    // An empty book makes every station new, so the DHCP list is fetched, yet this first run
    // announces none of them.
    EXPECT_EQ(passTargets(), std::vector<std::string>{one});
    EXPECT_TRUE(host.notices.empty());

    // Same stations and the window closed: nothing is new, so nothing beyond the first page is
    // asked.
    pass(stationPage(2, 1, macs(2)));
    EXPECT_TRUE(passTargets().empty());

    // Eleven stations: the second page too, and the DHCP list once for the new ones. The last
    // is no news: the first pass's DHCP list held it already, as a wired client.
    std::vector<std::string> eleven = macs(11);
    transport->answer("/userRpm/WlanStationRpm.htm?Page=2",
                      stationPage(11, 2, {eleven.begin() + 8, eleven.end()}));
    // Eleven stations at 8 to a page need page 2; stations 02 to 09 are new, giving 8 notices,
    // none with a host name since no lease names them.
    pass(stationPage(11, 1, {eleven.begin(), eleven.begin() + 8}));
    EXPECT_EQ(passTargets(), (std::vector<std::string>{"/userRpm/WlanStationRpm.htm?Page=2", one}));
    ASSERT_EQ(host.notices.size(), 8u);
    EXPECT_EQ(host.notices[0].body,
              "Apple, Inc.\xA3\xA8"
              "A4-83-E7-00-00-02\xA3\xA9");
    EXPECT_EQ(host.notices[7].body,
              "Apple, Inc.\xA3\xA8"
              "A4-83-E7-00-00-09\xA3\xA9");

    // No newcomer and no open window: page 2 is still fetched, the DHCP list is not.
    pass(stationPage(11, 1, {eleven.begin(), eleven.begin() + 8}));
    EXPECT_EQ(passTargets(), std::vector<std::string>{"/userRpm/WlanStationRpm.htm?Page=2"});

    // With the window open the DHCP list is asked on every pass, though nothing is new and no
    // notice follows.
    watch->setWindowOpen(true);
    pass(stationPage(2, 1, macs(2)));
    pass(stationPage(2, 1, macs(2)));
    EXPECT_EQ(passTargets(), std::vector<std::string>{one});
    EXPECT_EQ(host.notices.size(), 8u);
}

TEST_F(DeviceWatchTest, ADhcpListThatDidNotComeLeavesTheWiredDevicesAsTheyWere) {
    watch->setWindowOpen(true);
    // The window is open, so the first pass fetches the DHCP list and puts ...0A online as a wired
    // device.
    pass(stationPage(1, 1, macs(1)));
    const auto wired = [this] {
        const std::vector<Device> devices = watch->list().devices();
        const auto at = std::ranges::find(devices, std::string("A4-83-E7-00-00-0A"), &Device::mac);
        return at == devices.end() ? std::optional<Device>{} : *at;
    };
    ASSERT_TRUE(wired() && wired()->online);

    // Both a timed-out request and an HTTP 500 with an empty body leave the wired device online
    // with its IP, and its last sighting stays at the first pass, 3 seconds after kStart, though
    // the clock has moved on.
    for (const bool refused : {false, true}) {
        if (refused) {
            transport->answer(std::string(kDhcpClientsPage), "", 500);
        } else {
            transport->fail(std::string(kDhcpClientsPage), TransportFailure::timedOut);
        }
        pass(stationPage(1, 1, macs(1)));
        EXPECT_EQ(passTargets(), std::vector<std::string>{std::string(kDhcpClientsPage)});
        ASSERT_TRUE(wired());
        EXPECT_TRUE(wired()->online) << (refused ? "HTTP 500" : "timed out");
        EXPECT_EQ(wired()->ip, "192.168.1.110");
        EXPECT_EQ(wired()->lastSeen, kStart + seconds(3));
    }
}

TEST_F(DeviceWatchTest, AHiddenWindowsPassAsksNothingAndItsJoinsAreToldOnceShown) {
    // The visible first pass makes ...00 known as the baseline.
    pass(stationPage(1, 1, macs(1)));
    context.mainWindowHidden = true;
    clock += seconds(3);
    // A hidden pass with no station list in its status: afterPass asks nothing and tells nothing.
    context.routerStatus = StatusReading{};  // the hidden pass read the first page only
    before = transport->targets().size();
    watch->afterPass();
    EXPECT_TRUE(passTargets().empty());
    EXPECT_TRUE(host.notices.empty());

    context.mainWindowHidden = false;
    // Shown again, the pass reads two stations, and the new ...01 is announced.
    pass(stationPage(2, 1, macs(2)));
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_NE(host.notices[0].body.find("A4-83-E7-00-00-01"), std::string::npos);
}

TEST_F(DeviceWatchTest, NamesAndSightingsSurviveARestart) {
    // The first pass comes at kStart plus 3 seconds, which becomes ...00's first sighting.
    pass(stationPage(1, 1, macs(1)));
    ASSERT_TRUE(watch->rename("A4-83-E7-00-00-00", kLivingRoomPc));
    pass(stationPage(2, 1, macs(2)));
    ASSERT_EQ(host.notices.size(), 1u);
    watch.reset();

    // The next run: nobody new, the name kept, both remembered.
    host.notices.clear();
    // A new watch on the same context reads the saved file, so both stations are known and nothing
    // is announced.
    watch = std::make_unique<DeviceWatch>(context);
    EXPECT_EQ(watch->namesFile().state, DeviceNames::State::read);
    pass(stationPage(2, 1, macs(2)));
    EXPECT_TRUE(host.notices.empty());
    const std::vector<Device> devices = watch->list().devices();
    // ...0A too, from the DHCP list the join asked for.
    ASSERT_EQ(devices.size(), 3u);
    const auto pc = std::ranges::find(devices, std::string("A4-83-E7-00-00-00"), &Device::mac);
    ASSERT_NE(pc, devices.end());
    EXPECT_EQ(pc->shownName(), kLivingRoomPc);
    // The first sighting is still that of the earlier run's first pass, not of this run.
    EXPECT_EQ(pc->firstSeen, kStart + seconds(3));
}

TEST_F(DeviceWatchTest, ADamagedNamesFileIsToldOnceAndItsDevicesAreNoNews) {
    watch.reset();
    const std::filesystem::path file = folder.path() / "routerdesk-devices.csv";
    // A row without its remaining fields makes the file damaged.
    testing::writeBytes(file, "A4-83-E7-00-00-00,broken");
    watch = std::make_unique<DeviceWatch>(context);
    pass(stationPage(2, 1, macs(2)));
    pass(stationPage(2, 1, macs(2)));
    // Across two passes the only notice is the one about the damaged file; neither station is
    // announced.
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].title, texts::kNamesDamaged);
    EXPECT_FALSE(watch->namesFile().keptAside.empty());
    // The kept-aside copy holds the original bytes.
    EXPECT_EQ(testing::readBytes(watch->namesFile().keptAside), "A4-83-E7-00-00-00,broken");
}

TEST_F(DeviceWatchTest, ANameThatCouldNotBeSavedIsReportedEveryTime) {
    // A folder where the file should be: it can be neither read nor replaced.
    watch.reset();
    const std::filesystem::path file = folder.path() / "routerdesk-devices.csv";
    std::filesystem::create_directory(file);
    watch = std::make_unique<DeviceWatch>(context);
    pass(stationPage(1, 1, macs(1)));
    ASSERT_EQ(host.notices.size(), 1u);  // unreadable, told at the first pass

    for (const std::string& name : {kLivingRoomPc, std::string("TV")}) {
        // Each failed rename sets saveProblem but adds no notice, and the folder stays where it
        // was.
        EXPECT_FALSE(watch->rename("A4-83-E7-00-00-00", name));
        EXPECT_FALSE(watch->saveProblem().empty());
    }
    EXPECT_EQ(host.notices.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(file));

    // Once the file can be written again, the problem is gone with the next save.
    std::filesystem::remove(file);
    watch.reset();
    // With the folder gone, a fresh watch finds the file missing, and the next rename saves and
    // clears saveProblem.
    watch = std::make_unique<DeviceWatch>(context);
    pass(stationPage(1, 1, macs(1)));
    EXPECT_TRUE(watch->rename("A4-83-E7-00-00-00", "TV"));
    EXPECT_TRUE(watch->saveProblem().empty());
}

}  // namespace
}  // namespace routerdesk
