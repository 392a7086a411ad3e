// The device window's columns and what a row shows in them, so that both faces fill their list
// controls with the same texts and sort them the same way.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/devices.h"

namespace routerdesk {

enum class DeviceColumn { name, ip, mac, maker, link, received, sent, firstSeen, lastSeen };

struct DeviceColumnInfo {
    DeviceColumn column;
    std::string_view title;  // GBK
    bool numeric;            // counts, aligned to the right
};

// The columns in the window's order.
std::span<const DeviceColumnInfo> deviceColumns();

// A row's texts (GBK), one for each column in the window's order: the name shown, IP, MAC,
// maker, 无线/有线 (neither for a device not seen in this run), packets received and sent (empty
// while not on the Wi-Fi), first seen, and 在线 or when last seen. Times are local,
// "2026-12-12 14:03".
std::vector<std::string> deviceRowTexts(const Device& device);

// Whether `a` comes before `b` in ascending order of `column`: addresses and counts by their
// numbers, times by time (online counting as latest), texts by their bytes; ties by MAC, so that
// a refresh never shuffles equal rows.
bool deviceBefore(const Device& a, const Device& b, DeviceColumn column);

}  // namespace routerdesk
