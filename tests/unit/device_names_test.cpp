/*
 * Checks how the devices file is written and read back: a saved book becomes a UTF-8 CSV with a
 * BOM, quoted fields and UTC times, and a load reports the state missing, read, damaged or
 * unreadable. A damaged file keeps its good rows on load and is first copied aside untouched,
 * under a name stamped with the load time. The DeviceNames a load returns is then handed to
 * saveDeviceNames, which refuses when that load was not writable. Each test works in its own
 * temporary folder.
 */
#include "app/device_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/device_texts.h"
#include "platform/files.h"
#include "tests/support/temp_folder.h"

namespace routerdesk {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

// A whole-second instant, so the times written for the book and the stamp in a kept-aside file's
// name come out exactly as the expected strings below.
const SeenAt kNow = std::chrono::sys_days(std::chrono::year(2026) / 12 / 12) +
                    std::chrono::hours(14) + std::chrono::minutes(3) + std::chrono::seconds(22);

// Gives each test a fresh temporary folder, with file() the devices file's path inside it.
class DeviceNamesTest : public ::testing::Test {
  protected:
    std::filesystem::path file() const { return folder.path() / "routerdesk-devices.csv"; }
    TempFolder folder;
};

TEST_F(DeviceNamesTest, NamesAndTimesComeBackAsSaved) {
    // Each entry is a name, a first sighting and a last sighting; this one was first seen 50 hours
    // before kNow, which the file shows as two days and two hours earlier at the same minute.
    DeviceBook book;
    // 客厅 "电视", 2 — a GBK name with a quote and a comma in it.
    book["A4-83-E7-00-00-01"] = {"\xBF\xCD\xCC\xFC \"\xB5\xE7\xCA\xD3\", 2",
                                 kNow - std::chrono::hours(50), kNow};
    // An empty name, and equal times one second before kNow, must survive the round trip too.
    book["00-11-32-7A-00-00"] = {"", kNow - std::chrono::seconds(1),
                                 kNow - std::chrono::seconds(1)};

    // A missing file loads as missing, and that result passed to saveDeviceNames still lets the
    // first save create the file.
    const DeviceNames none = loadDeviceNames(file(), kNow);
    EXPECT_EQ(none.state, DeviceNames::State::missing);
    ASSERT_TRUE(saveDeviceNames(file(), none, book).saved);

    // The raw bytes show the conversion: the name held in GBK is written in UTF-8, quoted because
    // it holds a comma and a quote, each inner quote doubled, and the row ended by CRLF.
    const std::string bytes = readBytes(file());
    EXPECT_TRUE(
        bytes.starts_with("\xEF\xBB\xBF"
                          "MAC,\xE5\x90\x8D\xE7\xA7\xB0,"))
        << bytes;  // a BOM, then the header in UTF-8 (名称)
    EXPECT_NE(bytes.find("A4-83-E7-00-00-01,\"\xE5\xAE\xA2\xE5\x8E\x85 \"\"\xE7\x94\xB5\xE8\xA7\x86"
                         "\"\", 2\",2026-12-10T12:03:22Z,2026-12-12T14:03:22Z\r\n"),
              std::string::npos)
        << bytes;

    // Loading converts back, so names compare byte for byte with the book and times to the second.
    const DeviceNames read = loadDeviceNames(file(), kNow);
    EXPECT_EQ(read.state, DeviceNames::State::read);
    EXPECT_TRUE(read.problem.empty());
    ASSERT_EQ(read.devices.size(), 2u);
    for (const auto& [mac, device] : book) {
        ASSERT_TRUE(read.devices.contains(mac)) << mac;
        EXPECT_EQ(read.devices.at(mac).name, device.name);
        EXPECT_EQ(read.devices.at(mac).firstSeen, device.firstSeen);
        EXPECT_EQ(read.devices.at(mac).lastSeen, device.lastSeen);
    }
}

TEST_F(DeviceNamesTest, ADamagedFileIsCopiedAsideWholeBeforeAnythingReplacesIt) {
    // The third row opens a quote that never closes, while the second row is whole.
    const std::string damaged =
        "\xEF\xBB\xBFMAC,name,first,last\r\n"
        "A4-83-E7-00-00-01,Phone,2026-12-10T12:03:22Z,2026-12-12T14:03:22Z\r\n"
        "A4-83-E7-00-00-02,\"cut short,2026-12-10T12:03:22Z\r\n";
    writeBytes(file(), damaged);

    // The whole file, damaged row included, is copied aside before any save can touch it, and the
    // good row is still loaded.
    const DeviceNames names = loadDeviceNames(file(), kNow);
    EXPECT_EQ(names.state, DeviceNames::State::damaged);
    EXPECT_TRUE(names.writable);
    ASSERT_EQ(names.devices.size(), 1u);  // the good row is kept
    EXPECT_EQ(names.devices.begin()->second.name, "Phone");
    ASSERT_FALSE(names.keptAside.empty());
    EXPECT_EQ(names.keptAside.filename().string(),
              "routerdesk-devices.damaged-20261212T140322Z.csv");
    EXPECT_EQ(readBytes(names.keptAside), damaged);
    EXPECT_TRUE(names.problem.starts_with(std::string(texts::kNamesDamaged) +
                                          std::string(texts::kLineOpen) + "3" +
                                          std::string(texts::kLineClose)))
        << names.problem;

    // Found damaged again: a second copy, the first left as it was.
    const DeviceNames again = loadDeviceNames(file(), kNow);
    // The second load finds the first copy's name taken, so it adds -1 rather than overwrite that
    // copy.
    EXPECT_EQ(again.keptAside.filename().string(),
              "routerdesk-devices.damaged-20261212T140322Z-1.csv");
    EXPECT_EQ(readBytes(names.keptAside), damaged);

    // With the damaged bytes already kept aside, saving over the file is allowed and leaves it
    // readable again.
    ASSERT_TRUE(saveDeviceNames(file(), names, names.devices).saved);
    EXPECT_EQ(loadDeviceNames(file(), kNow).state, DeviceNames::State::read);
}

TEST_F(DeviceNamesTest, EveryKindOfBadLineCounts) {
    // Each bad line follows this good one in a file of its own, with no header and LF endings; the
    // good row must still load, and the bad line alone must mark the file damaged.
    const std::string good = "A4-83-E7-00-00-01,x,2026-12-10T12:03:22Z,2026-12-12T14:03:22Z";
    const std::string bad[] = {
        "A4-83-E7-00-00-0Z,x,2026-12-10T12:03:22Z,2026-12-12T14:03:22Z",     // not a MAC
        "A4-83-E7-00-00-02,x,2026-12-10 12:03:22,2026-12-12T14:03:22Z",      // local time
        "A4-83-E7-00-00-02,x,2026-02-30T12:03:22Z,2026-12-12T14:03:22Z",     // no such day
        "A4-83-E7-00-00-02,x,2026-12-10T12:03:22Z,3027-01-15T08:00:00Z",     // past the clock's end
        "A4-83-E7-00-00-02,x,2026-12-10T12:03:22Z",                          // a field short
        "A4-83-E7-00-00-02,x\"y,2026-12-10T12:03:22Z,2026-12-12T14:03:22Z",  // stray quote
        "A4-83-E7-00-00-02,\xFF\xFE,2026-12-10T12:03:22Z,2026-12-12T14:03:22Z",  // not UTF-8
        good,  // the same MAC twice
    };
    for (const std::string& line : bad) {
        // A fresh folder per line, so copies kept aside for earlier lines do not change what this
        // one sees.
        TempFolder own;
        const std::filesystem::path path = own.path() / "routerdesk-devices.csv";
        writeBytes(path, good + "\n" + line + "\n");
        const DeviceNames names = loadDeviceNames(path, kNow);
        EXPECT_EQ(names.state, DeviceNames::State::damaged) << line;
        EXPECT_EQ(names.devices.size(), 1u) << line;
    }
}

TEST_F(DeviceNamesTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    // A folder in the file's place: there, but not readable as a file.
    std::filesystem::create_directory(file());
    writeBytes(file() / "inside", "kept");
    // A path that exists but cannot be read as a file loads as unreadable and not writable.
    const DeviceNames names = loadDeviceNames(file(), kNow);
    EXPECT_EQ(names.state, DeviceNames::State::unreadable);
    EXPECT_FALSE(names.writable);
    EXPECT_TRUE(names.problem.starts_with(texts::kNamesUnreadable));
    DeviceBook book;
    book["A4-83-E7-00-00-01"] = {"x", kNow, kNow};
    // The save refuses with a reason instead of replacing the folder, and the file inside the
    // folder keeps its bytes.
    const DeviceNamesSaved saved = saveDeviceNames(file(), names, book);
    EXPECT_FALSE(saved.saved);
    EXPECT_FALSE(saved.reason.empty());
    EXPECT_EQ(readBytes(file() / "inside"), "kept");
}

}  // namespace
}  // namespace routerdesk
