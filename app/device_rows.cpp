// The device window's rows: texts for the list controls and the order of each column.
#include "app/device_rows.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <optional>
#include <tuple>

#include "app/device_texts.h"

namespace routerdesk {
namespace {

// The order of this array is the order of deviceRowTexts' texts and of the window's columns; only
// the two packet counts are numeric.
constexpr std::array kColumns = {
    DeviceColumnInfo{DeviceColumn::name, texts::kNamesName, false},
    DeviceColumnInfo{DeviceColumn::ip, texts::kColumnIp, false},
    DeviceColumnInfo{DeviceColumn::mac, texts::kNamesMac, false},
    DeviceColumnInfo{DeviceColumn::maker, texts::kColumnMaker, false},
    DeviceColumnInfo{DeviceColumn::link, texts::kColumnLink, false},
    DeviceColumnInfo{DeviceColumn::received, texts::kColumnReceived, true},
    DeviceColumnInfo{DeviceColumn::sent, texts::kColumnSent, true},
    DeviceColumnInfo{DeviceColumn::firstSeen, texts::kNamesFirstSeen, false},
    DeviceColumnInfo{DeviceColumn::lastSeen, texts::kColumnLastSeen, false},
};

std::string localMinute(SeenAt when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    // Only the UI thread fills the window, so localtime's shared buffer is safe here.
    const std::tm* local = std::localtime(&seconds);
    // localtime gives null when the time cannot be expressed locally; the cell is then left empty.
    if (local == nullptr) {
        return {};
    }
    char text[64];
    // tm counts years from 1900 and months from 0, hence the two additions.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", local->tm_year + 1900,
                  local->tm_mon + 1, local->tm_mday, local->tm_hour, local->tm_min);
    return text;
}

std::string count(const std::optional<long long>& value) {
    // An absent count shows as an empty cell.
    return value ? std::to_string(*value) : std::string();
}

// A dotted IPv4 address as one number; text that is not one sorts after every address.
std::tuple<bool, unsigned long long, std::string_view> addressKey(std::string_view ip) {
    unsigned long long key = 0;
    std::string_view rest = ip;
    for (int part = 0; part < 4; ++part) {
        unsigned value = 0;
        const auto [stop, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        const std::size_t used = static_cast<std::size_t>(stop - rest.data());
        // An empty part, as in 1..2.3, leaves used at 0; a part over 255 also fails.
        if (error != std::errc{} || used == 0 || value > 255) {
            return {true, 0, ip};
        }
        key = key << 8 | value;
        rest.remove_prefix(used);
        if (part < 3) {
            if (!rest.starts_with('.')) {
                return {true, 0, ip};
            }
            rest.remove_prefix(1);
        }
    }
    return rest.empty() ? std::tuple{false, key, std::string_view{}} : std::tuple{true, 0ULL, ip};
}

template <typename Key>
bool before(const Key& a, const Key& b, const Device& da, const Device& db) {
    // Comparing (key, MAC) pairs breaks ties by MAC, so equal keys keep a fixed order between
    // refreshes.
    return std::tie(a, da.mac) < std::tie(b, db.mac);
}

// A device not seen in this run, known from the names file only, is neither: a phone away
// from home is not wired. A lease, the only other way in, always brings an address.
std::string_view linkText(const Device& device) {
    if (device.wireless) {
        return texts::kWireless;
    }
    return device.ip.empty() ? std::string_view() : texts::kWired;
}

}  // namespace

std::span<const DeviceColumnInfo> deviceColumns() {
    return kColumns;
}

std::vector<std::string> deviceRowTexts(const Device& device) {
    return {device.shownName(),
            device.ip,
            device.mac,
            device.maker,
            std::string(linkText(device)),
            count(device.packetsReceived),
            count(device.packetsSent),
            localMinute(device.firstSeen),
            device.online ? std::string(texts::kOnlineNow) : localMinute(device.lastSeen)};
}

bool deviceBefore(const Device& a, const Device& b, DeviceColumn column) {
    switch (column) {
        case DeviceColumn::name:
            return before(a.shownName(), b.shownName(), a, b);
        case DeviceColumn::ip:
            return before(addressKey(a.ip), addressKey(b.ip), a, b);
        case DeviceColumn::mac:
            // Each device in the list has its own MAC, so no tie-break is needed.
            return a.mac < b.mac;
        case DeviceColumn::maker:
            return before(a.maker, b.maker, a, b);
        case DeviceColumn::link:
            // false before true: devices not wireless come first when ascending.
            return before(a.wireless, b.wireless, a, b);
        case DeviceColumn::received:
            // A missing count becomes -1, so devices without one sort before a count of 0.
            return before(a.packetsReceived.value_or(-1), b.packetsReceived.value_or(-1), a, b);
        case DeviceColumn::sent:
            return before(a.packetsSent.value_or(-1), b.packetsSent.value_or(-1), a, b);
        case DeviceColumn::firstSeen:
            return before(a.firstSeen, b.firstSeen, a, b);
        case DeviceColumn::lastSeen:
            // Offline devices sort by last seen, then every online one after them, as the latest.
            return before(std::pair(a.online, a.lastSeen), std::pair(b.online, b.lastSeen), a, b);
    }
    // Reached only for a value outside the enumerators; ordering by MAC keeps the comparison
    // defined.
    return a.mac < b.mac;
}

}  // namespace routerdesk
