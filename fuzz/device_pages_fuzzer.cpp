// Fuzzes the device list's inputs: a hostile station or DHCP page through the readers and the
// join, and a hostile names file through its reader, whose devices must survive a save.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/device_names.h"
#include "app/devices.h"
#include "fuzz/fuzz_inputs.h"
#include "status/device_reading.h"

namespace routerdesk::fuzz {
namespace {

// Prints which property broke, then aborts, so that libFuzzer records the input as a crash and
// keeps it for replay.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "device_pages_fuzzer: %s\n", what);
    std::abort();
}

// The same bytes go to both the station reader and the DHCP reader, so every input is also a page
// of the other kind. Each check bounds a reader's output by its input, and after the join every
// device must be keyed on a MAC already in the spelling normaliseMac gives.
void fuzzPages(std::string_view page) {
    const StationPage stations = readStationList(page);
    if (!stations.total && !stations.rows.empty()) {
        fail("rows without a total");
    }
    // A perPage of zero or less leaves the row count unbounded here.
    if (stations.perPage > 0 && stations.rows.size() > static_cast<std::size_t>(stations.perPage)) {
        fail("more rows than a page holds");
    }
    if (laterStationPages(stations).size() > 15) {
        fail("more later pages than a router could fill");
    }
    const std::vector<LeaseRow> leases = readDhcpClients(page);
    // A lease needs at least one byte of page, so more leases than bytes means rows were invented.
    if (leases.size() > page.size()) {
        fail("more leases than the page has bytes");
    }
    // A fresh list observed at the clock's epoch, so the joins come from this page's rows alone.
    DeviceList list({}, false);
    const std::vector<DeviceJoin> joins =
        list.observe(stations.rows, &leases, std::chrono::system_clock::time_point{});
    // A station row yields at most one join.
    if (joins.size() > stations.rows.size()) {
        fail("more joins than stations");
    }
    for (const Device& device : list.devices()) {
        if (normaliseMac(device.mac) != device.mac) {
            fail("a device keyed on a MAC not spelled one way");
        }
    }
}

// The names read from hostile bytes, saved with deviceNamesContent and read again, must come back
// with no bad line and the same MACs, names and both times. Only what the first read kept is
// compared; lines it refused need not survive.
void fuzzNamesFile(std::string_view bytes) {
    const DeviceNamesRows rows = readDeviceNamesRows(bytes);
    const DeviceNamesRows again = readDeviceNamesRows(deviceNamesContent(rows.devices));
    if (again.firstBadLine) {
        fail("a saved names file does not read back whole");
    }
    if (again.devices.size() != rows.devices.size()) {
        fail("a saved names file lost or gained devices");
    }
    for (const auto& [mac, device] : rows.devices) {
        const auto read = again.devices.find(mac);
        if (read == again.devices.end() || read->second.name != device.name ||
            read->second.firstSeen != device.firstSeen ||
            read->second.lastSeen != device.lastSeen) {
            fail("a device came back changed from a save");
        }
    }
}

}  // namespace
}  // namespace routerdesk::fuzz

// An empty input has no selector byte and is skipped. Otherwise the first byte modulo
// kDeviceInputCount picks the target: byte 3 gives 3 % 2 = 1, kFuzzNamesFile; every even byte
// gives the pages.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace routerdesk::fuzz;
    if (size == 0) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % kDeviceInputCount == kFuzzNamesFile) {
        fuzzNamesFile(rest);
    } else {
        fuzzPages(rest);
    }
    return 0;
}
