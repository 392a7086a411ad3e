/*
 * Checks how a Device becomes the texts of one table row, in the order deviceColumns gives, and
 * how deviceBefore orders devices for a chosen column. A row shows the user's name over the host
 * name, a connection kind, packet counts when the device has them, and either the online text or
 * when it was last seen. Sorting follows what a column means rather than its text, with ties
 * broken by MAC.
 */
#include "app/device_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/device_texts.h"

namespace routerdesk {
namespace {

using std::chrono::hours;

// A fixed instant, so every sighting is a set offset from it.
const SeenAt kNow = std::chrono::system_clock::from_time_t(1'800'000'000);

// A device counts as wireless exactly when a received count is given, and was first seen an hour
// before its last sighting.
Device device(std::string mac, std::string ip, bool online, SeenAt lastSeen,
              std::optional<long long> received = std::nullopt) {
    Device d;
    d.mac = std::move(mac);
    d.ip = std::move(ip);
    d.online = online;
    d.wireless = received.has_value();
    d.packetsReceived = received;
    d.firstSeen = lastSeen - hours(1);
    d.lastSeen = lastSeen;
    return d;
}

TEST(DeviceRowsTest, ARowShowsWhatTheUserNeedsInColumnOrder) {
    Device phone = device("A4-83-E7-00-00-01", "192.168.1.100", true, kNow, 1234);
    phone.hostName = "iPhone";
    phone.maker = "Apple, Inc.";
    phone.packetsSent = 99;
    const std::vector<std::string> row = deviceRowTexts(phone);
    ASSERT_EQ(row.size(), deviceColumns().size());
    EXPECT_EQ(row, (std::vector<std::string>{"iPhone", "192.168.1.100", "A4-83-E7-00-00-01",
                                             "Apple, Inc.", std::string(texts::kWireless), "1234",
                                             "99", row[7], std::string(texts::kOnlineNow)}));
    // Only the length of the last-seen text is checked, 16 characters as in the sample, so the
    // test holds whatever instant it formats.
    EXPECT_EQ(row[7].size(), std::string("2027-01-15 08:00").size()) << row[7];

    // Named by the user, wired and gone: the name, 有线, no counts, and when it was last seen.
    Device nas = device("00-11-32-7A-00-00", "192.168.1.60", false, kNow - hours(30));
    nas.hostName = "DiskStation";
    nas.name = "\xC4\xC9\xCB\xB9";  // 纳斯
    const std::vector<std::string> gone = deviceRowTexts(nas);
    EXPECT_EQ(gone[0], nas.name);
    EXPECT_EQ(gone[4], texts::kWired);
    EXPECT_EQ(gone[5], "");
    EXPECT_EQ(gone[6], "");
    EXPECT_NE(gone[8], texts::kOnlineNow);
    EXPECT_EQ(gone[8].size(), std::string("2027-01-15 08:00").size()) << gone[8];

    // Known from the names file only, not seen in this run: a phone away is not wired.
    Device away = device("A4-83-E7-00-00-02", "", false, kNow - hours(30));
    away.name = "Tablet";
    const std::vector<std::string> unseen = deviceRowTexts(away);
    EXPECT_EQ(unseen[4], "");
    // Both were last seen 30 hours before kNow, so their last-seen texts match.
    EXPECT_EQ(unseen[8], gone[8]);
}

// Sorts a copy with deviceBefore for the given column and returns the resulting MAC order.
std::vector<std::string> sortedMacs(std::vector<Device> devices, DeviceColumn column) {
    std::ranges::sort(
        devices, [column](const Device& a, const Device& b) { return deviceBefore(a, b, column); });
    std::vector<std::string> macs;
    for (const Device& d : devices) {
        macs.push_back(d.mac);
    }
    return macs;
}

TEST(DeviceRowsTest, ColumnsSortByWhatTheirTextsMean) {
    // Devices 01 and 05 tie on last sighting, and 02 and 05 on a received count of 9, so those
    // orders show the MAC tie-break; device 03 has neither a count nor an IP.
    const std::vector<Device> devices = {
        device("00-00-00-00-00-01", "192.168.1.10", false, kNow - hours(2), 100),
        device("00-00-00-00-00-02", "192.168.1.9", true, kNow, 9),
        device("00-00-00-00-00-03", "", false, kNow - hours(5)),
        device("00-00-00-00-00-04", "192.168.1.100", true, kNow, 10),
        device("00-00-00-00-00-05", "10.0.0.1", false, kNow - hours(2), 9),
    };
    // IPs sort by their numbers, so a last part of 9 comes before 10 and 100 where text would put
    // it after them, and the empty IP goes last.
    EXPECT_EQ(
        sortedMacs(devices, DeviceColumn::ip),
        (std::vector<std::string>{"00-00-00-00-00-05", "00-00-00-00-00-02", "00-00-00-00-00-01",
                                  "00-00-00-00-00-04", "00-00-00-00-00-03"}));
    // Not on the Wi-Fi first, then by count; equal counts by MAC.
    EXPECT_EQ(
        sortedMacs(devices, DeviceColumn::received),
        (std::vector<std::string>{"00-00-00-00-00-03", "00-00-00-00-00-02", "00-00-00-00-00-05",
                                  "00-00-00-00-00-04", "00-00-00-00-00-01"}));
    // Longest gone first, those online last.
    EXPECT_EQ(
        sortedMacs(devices, DeviceColumn::lastSeen),
        (std::vector<std::string>{"00-00-00-00-00-03", "00-00-00-00-00-01", "00-00-00-00-00-05",
                                  "00-00-00-00-00-02", "00-00-00-00-00-04"}));
}

}  // namespace
}  // namespace routerdesk
