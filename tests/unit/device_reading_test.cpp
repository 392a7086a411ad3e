/*
 * Checks the parsers for the router's wireless station list and its DHCP lease list. Recorded
 * answers from a real router show the empty case, and pages built by the router simulator feed the
 * same clients through three array layouts, one test case per layout. The station parser takes the
 * total, page number and page size from wlanHostPara and reads hostList in rows of four values,
 * taking no more rows than the page counts or holds. The last test checks how MACs are respelled
 * into one form.
 */
#include "status/device_reading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "status/status_reading.h"
#include "tests/support/case_name.h"
#include "tests/support/fixtures.h"
#include "tools/router-sim/firmware_page.h"

namespace routerdesk {
namespace {

using sim::ArrayLayout;
using sim::ScriptValue;
using sim::script_values::n;
using sim::script_values::q;
using sim::script_values::Values;

// A name in non-ASCII bytes, checked to come through a lease unchanged.
const std::string kLivingRoomPc = "\xBF\xCD\xCC\xFC\xB5\xE7\xC4\xD4";  // 客厅电脑

TEST(DeviceReadingTest, RealAnswersWithoutClientsGiveTheirCountsAndNoRows) {
    const StationPage stations =
        readStationList(testing::realRouterBody("wr740n-v4-en/WlanStationRpm_Page1.http"));
    EXPECT_EQ(stations.total, 0);
    EXPECT_EQ(stations.page, 1);
    EXPECT_EQ(stations.perPage, 8);
    EXPECT_TRUE(stations.rows.empty());
    // A total of zero still counts as one page.
    EXPECT_EQ(stations.pageCount(), 1);

    const std::string dhcp = testing::realRouterBody("wr740n-v4-en/AssignedIpAddrListRpm.http");
    ASSERT_FALSE(dhcp.empty());
    EXPECT_TRUE(readDhcpClients(dhcp).empty());

    // The pass keeps the rows of the station page it read, and none of a page without a list.
    StatusReading reading;
    // readStationPage stores the parsed list in the reading; an empty body leaves stations unset
    // rather than holding an empty list.
    readStationPage(testing::realRouterBody("wr740n-v4-en/WlanStationRpm_Page1.http"), reading);
    ASSERT_TRUE(reading.stations.has_value());
    EXPECT_EQ(reading.stations->total, 0);
    StatusReading failed;
    readStationPage("", failed);
    EXPECT_FALSE(failed.stations.has_value());
}

// The same clients written by each firmware's writers.
struct Layout {
    // name labels the test case, each ArrayLayout picks how one array is written, and english
    // picks the English firmware's page renderer.
    std::string name;
    ArrayLayout host, list, dhcpList, dhcpPara;
    bool english;
};

std::string page(const Layout& layout, const std::vector<std::string>& blocks) {
    return layout.english ? sim::renderEnglishFirmwarePage(blocks, "TL-WR740N")
                          : sim::renderFirmwarePage(blocks);
}

// wlanHostPara carries the total, the page number and a page size of 8 ahead of two more values;
// hostList is written four values to a row.
std::string stationPage(const Layout& l, int total, int number, const Values& rows) {
    return page(l, {sim::renderScriptArray("wlanHostPara",
                                           {n(total), n(number), n(8), n(5000), n(4)}, l.host),
                    sim::renderScriptArray("hostList", rows, l.list, 4)});
}

std::string dhcpPage(const Layout& l, const Values& rows) {
    // Each lease is four values, host name, MAC, IP and lease time, so 12 values give a count of
    // 3.
    const long long count = static_cast<long long>(rows.size() / 4);
    return page(l, {sim::renderScriptArray("DHCPDynList", rows, l.dhcpList, 4),
                    sim::renderScriptArray("DHCPDynPara", {n(count), n(4)}, l.dhcpPara)});
}

class DeviceLayoutTest : public ::testing::TestWithParam<Layout> {};

TEST_P(DeviceLayoutTest, OddRowsComeOutWhole) {
    const Layout& l = GetParam();
    // Leases with an empty host name, a lowercase MAC, a permanent lease and a comma inside a
    // quoted name.
    const Values leases = {
        q(""),
        q("A4-83-E7-00-00-01"),
        q("192.168.1.100"),
        q("01:59:12"),
        q(kLivingRoomPc),
        q("8c-16-45-00-00-02"),
        q("192.168.1.101"),
        q("Permanent"),
        q("Tom, iPad"),
        q("D8-BB-2C-00-00-03"),
        q("192.168.1.102"),
        q("00:00:09"),
    };
    const std::vector<LeaseRow> read = readDhcpClients(dhcpPage(l, leases));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].hostName, "");
    EXPECT_EQ(read[0].mac, "A4-83-E7-00-00-01");
    EXPECT_EQ(read[0].ip, "192.168.1.100");
    EXPECT_EQ(read[0].leaseTime, "01:59:12");
    EXPECT_EQ(read[1].hostName, kLivingRoomPc);
    // The lease keeps the MAC spelled as the page gave it; readDhcpClients does not respell it.
    EXPECT_EQ(read[1].mac, "8c-16-45-00-00-02");
    EXPECT_EQ(read[1].leaseTime, "Permanent");
    EXPECT_EQ(read[2].hostName, "Tom, iPad");  // the comma inside the quotes is the name's
    EXPECT_EQ(read[2].ip, "192.168.1.102");

    // Ten stations: eight on the first page, two on the second.
    Values first, second;
    // Stations 0 to 7 fill page one and 8 and 9 page two; the MAC's last byte is i in lowercase
    // hex, so i = 9 ends in 09.
    for (int i = 0; i < 10; ++i) {
        Values& rows = i < 8 ? first : second;
        char mac[24];
        std::snprintf(mac, sizeof mac, "a4-83-e7-00-00-%02x", i & 0xFF);
        // Sent counts near two trillion need more than 32 bits, so a narrowed read would show
        // here.
        rows.insert(rows.end(), {q(mac), n(5), n(1000 + i), n(2'000'000'000'000LL + i)});
    }
    // Ten stations at 8 to a page round up to a page count of 2.
    const StationPage one = readStationList(stationPage(l, 10, 1, first));
    EXPECT_EQ(one.total, 10);
    EXPECT_EQ(one.pageCount(), 2);
    ASSERT_EQ(one.rows.size(), 8u);
    EXPECT_EQ(one.rows[0].mac, "a4-83-e7-00-00-00");
    EXPECT_EQ(one.rows[7].state, 5);
    EXPECT_EQ(one.rows[7].packetsReceived, 1007);
    EXPECT_EQ(one.rows[7].packetsSent, 2'000'000'000'007LL);
    const StationPage two = readStationList(stationPage(l, 10, 2, second));
    EXPECT_EQ(two.page, 2);
    ASSERT_EQ(two.rows.size(), 2u);
    EXPECT_EQ(two.rows[1].mac, "a4-83-e7-00-00-09");
}

// The two Chinese cases differ only in whether each array puts every value on its own line or all
// on one line; the English case mixes layouts from array to array.
INSTANTIATE_TEST_SUITE_P(
    BothDialects, DeviceLayoutTest,
    ::testing::Values(Layout{"chinese", ArrayLayout::linePerValue, ArrayLayout::linePerValue,
                             ArrayLayout::linePerValue, ArrayLayout::linePerValue, false},
                      Layout{"chinese_one_line", ArrayLayout::oneLine, ArrayLayout::oneLine,
                             ArrayLayout::oneLine, ArrayLayout::oneLine, false},
                      Layout{"english", ArrayLayout::compact, ArrayLayout::rows, ArrayLayout::rows,
                             ArrayLayout::linePerValue, true}),
    testing::CaseName{});

TEST(DeviceReadingTest, RowsAreTakenAsThePageCountsThemAndNoFurther) {
    const Layout chinese{"",
                         ArrayLayout::linePerValue,
                         ArrayLayout::linePerValue,
                         ArrayLayout::linePerValue,
                         ArrayLayout::linePerValue,
                         false};
    // Two whole rows of four values each.
    const Values two = {q("00-00-00-00-00-01"), n(5), n(1), n(2),
                        q("00-00-00-00-00-02"), n(5), n(3), n(4)};
    // The total says one: the second row is not the page's.
    EXPECT_EQ(readStationList(stationPage(chinese, 1, 1, two)).rows.size(), 1u);
    // The total says three: only the two whole rows there are.
    EXPECT_EQ(readStationList(stationPage(chinese, 3, 1, two)).rows.size(), 2u);
    // A count no router could have is no count.
    const StationPage absurd = readStationList(stationPage(chinese, 2'000'000'000, 1, two));
    EXPECT_FALSE(absurd.total);
    EXPECT_TRUE(absurd.rows.empty());
    // No station arrays at all: nothing known.
    EXPECT_FALSE(readStationList("<html>busy</html>").total);
}

TEST(DeviceReadingTest, MacsAreSpelledOneWay) {
    struct Case {
        std::string_view mac;
        std::optional<std::string> spelled;
    };
    // normaliseMac accepts hyphens, colons or twelve bare hex digits in either case and gives
    // uppercase pairs joined by hyphens; an empty string, five or seven pairs, a non-hex digit or
    // spaces give no value.
    const Case cases[] = {
        {"a4-83-e7-0a-0b-0c", "A4-83-E7-0A-0B-0C"}, {"A4:83:E7:0A:0B:0C", "A4-83-E7-0A-0B-0C"},
        {"a483e70a0b0c", "A4-83-E7-0A-0B-0C"},      {"", std::nullopt},
        {"A4-83-E7-0A-0B", std::nullopt},           {"A4-83-E7-0A-0B-0C-0D", std::nullopt},
        {"G4-83-E7-0A-0B-0C", std::nullopt},        {"A4 83 E7 0A 0B 0C", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normaliseMac(c.mac), c.spelled) << c.mac;
    }
    // The station page target carries the page number as its Page query value.
    EXPECT_EQ(stationPageTarget(3), "/userRpm/WlanStationRpm.htm?Page=3");
}

}  // namespace
}  // namespace routerdesk
