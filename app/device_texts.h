// The device list's texts: the join notification, the names file's messages and header, and the
// device window's columns, as GBK bytes.
#pragma once

#include <string_view>

namespace routerdesk::texts {

// A device never seen before joined the Wi-Fi. The body names it:
//   maker + " " + host name + kMacOpen + MAC + kMacClose
//   (Apple, Inc. iPhone（A4-83-E7-12-34-56）), kUnknownMaker where the registry has no maker,
//   the host name and its blank left out where the router has none.
// 新设备连接
inline constexpr std::string_view kDeviceJoinedTitle = "\xD0\xC2\xC9\xE8\xB1\xB8\xC1\xAC\xBD\xD3";
inline constexpr std::string_view kUnknownMaker = "\xCE\xB4\xD6\xAA\xB3\xA7\xC9\xCC";  // 未知厂商
inline constexpr std::string_view kMacOpen = "\xA3\xA8";                               // （
inline constexpr std::string_view kMacClose = "\xA3\xA9";                              // ）

// The names file, reported as title and reason:
//   damaged: kNamesDamaged + kLineOpen + line + kLineClose + kKeptAsideAs + the copy's path
//   (设备名称文件已损坏（第 3 行），原文件已另存为：D:\...\routerdesk-devices.damaged-....csv)
//   not copied aside: kNamesNotCopied, then the system's words on the next line
//   unreadable: kNamesUnreadable, then the system's words on the next line
// 设备名称文件已损坏
inline constexpr std::string_view kNamesDamaged =
    "\xC9\xE8\xB1\xB8\xC3\xFB\xB3\xC6\xCE\xC4\xBC\xFE\xD2\xD1\xCB\xF0\xBB\xB5";
inline constexpr std::string_view kLineOpen = "\xA3\xA8\xB5\xDA ";   // （第 (then a blank)
inline constexpr std::string_view kLineClose = " \xD0\xD0\xA3\xA9";  // (a blank, then) 行）
// ，原文件已另存为：
inline constexpr std::string_view kKeptAsideAs =
    "\xA3\xAC\xD4\xAD\xCE\xC4\xBC\xFE\xD2\xD1\xC1\xED\xB4\xE6\xCE\xAA\xA3\xBA";
// 无法另存损坏的设备名称文件
inline constexpr std::string_view kNamesNotCopied =
    "\xCE\xDE\xB7\xA8\xC1\xED\xB4\xE6\xCB\xF0\xBB\xB5\xB5\xC4\xC9\xE8\xB1\xB8\xC3\xFB\xB3\xC6"
    "\xCE\xC4\xBC\xFE";
// 无法读取设备名称文件
inline constexpr std::string_view kNamesUnreadable =
    "\xCE\xDE\xB7\xA8\xB6\xC1\xC8\xA1\xC9\xE8\xB1\xB8\xC3\xFB\xB3\xC6\xCE\xC4\xBC\xFE";
// 无法保存设备名称
inline constexpr std::string_view kNamesNotSaved =
    "\xCE\xDE\xB7\xA8\xB1\xA3\xB4\xE6\xC9\xE8\xB1\xB8\xC3\xFB\xB3\xC6";

// The names file's header line (UTF-8 in the file): MAC,名称,首次发现,最后发现
inline constexpr std::string_view kNamesMac = "MAC";
inline constexpr std::string_view kNamesName = "\xC3\xFB\xB3\xC6";                       // 名称
inline constexpr std::string_view kNamesFirstSeen = "\xCA\xD7\xB4\xCE\xB7\xA2\xCF\xD6";  // 首次发现
inline constexpr std::string_view kNamesLastSeen = "\xD7\xEE\xBA\xF3\xB7\xA2\xCF\xD6";  // 最后发现

// The device window: its title and columns, in order.
inline constexpr std::string_view kDeviceWindowTitle =
    "\xC1\xAC\xBD\xD3\xC9\xE8\xB1\xB8";  // 连接设备
inline constexpr std::string_view kColumnIp = "IP";
inline constexpr std::string_view kColumnMaker = "\xB3\xA7\xC9\xCC";                 // 厂商
inline constexpr std::string_view kColumnLink = "\xC1\xAC\xBD\xD3\xB7\xBD\xCA\xBD";  // 连接方式
inline constexpr std::string_view kColumnReceived = "\xCA\xD5\xB0\xFC";              // 收包
inline constexpr std::string_view kColumnSent = "\xB7\xA2\xB0\xFC";                  // 发包
inline constexpr std::string_view kColumnLastSeen = kNamesLastSeen;
// The link column, and the last-seen column of a device there now.
inline constexpr std::string_view kWireless = "\xCE\xDE\xCF\xDF";   // 无线
inline constexpr std::string_view kWired = "\xD3\xD0\xCF\xDF";      // 有线
inline constexpr std::string_view kOnlineNow = "\xD4\xDA\xCF\xDF";  // 在线

}  // namespace routerdesk::texts
