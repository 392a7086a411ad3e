// The tray watchdog's texts: notifications, the tooltip and the event log's header, as GBK bytes.
#pragma once

#include <string_view>

namespace routerdesk::texts {

// Notification titles; the event log names each event by its title.
inline constexpr std::string_view kLinkDownTitle = "\xBF\xED\xB4\xF8\xB6\xCF\xCF\xDF";  // 宽带断线
// 宽带已恢复
inline constexpr std::string_view kLinkBackTitle = "\xBF\xED\xB4\xF8\xD2\xD1\xBB\xD6\xB8\xB4";
// 路由器已重启
inline constexpr std::string_view kRestartedTitle =
    "\xC2\xB7\xD3\xC9\xC6\xF7\xD2\xD1\xD6\xD8\xC6\xF4";
// 无法连接路由器
inline constexpr std::string_view kUnreachableTitle =
    "\xCE\xDE\xB7\xA8\xC1\xAC\xBD\xD3\xC2\xB7\xD3\xC9\xC6\xF7";
// 路由器已恢复连接
inline constexpr std::string_view kReachableAgainTitle =
    "\xC2\xB7\xD3\xC9\xC6\xF7\xD2\xD1\xBB\xD6\xB8\xB4\xC1\xAC\xBD\xD3";
// 路由器重启完成
inline constexpr std::string_view kRestartDoneTitle =
    "\xC2\xB7\xD3\xC9\xC6\xF7\xD6\xD8\xC6\xF4\xCD\xEA\xB3\xC9";
// The login refused notification's title is the refresh's own 登录失败 (texts::kLoginFailed).

// Notification bodies, composed around a time "HH:MM:SS" and a duration "h:mm:ss":
//   link down:        kBroadbandAt + time + kWentDown + the status line's words for the link
//                     (宽带于 14:03:22 断开：线路或电源故障请检测(WAN口未连接))
//   link back:        kBroadbandAt + time + kCameBack [+ kDownFor + duration]
//                     (宽带于 14:05:10 恢复，断线 0:01:48)
//   router restarted: kRouterAt + time + kRestartedAround (路由器于 14:02:50 重新启动)
//   unreachable:      kRouterSince + time + kNoAnswerSince (路由器自 14:03:22 起无响应)
//   reachable again:  kRouterAt + time + kAnswersAgain [+ kAwayFor + duration]
//                     (路由器于 14:05:10 恢复响应，中断 0:01:48)
//   restart done:     kRouterAt + time + kRestartDone [+ kTookFor + duration]
//                     (路由器于 14:05:10 重启完成，用时 0:00:45)
//   login refused:    kRouterAt + time + kRefusedLogin
// 宽带于 (then one ASCII blank)
inline constexpr std::string_view kBroadbandAt = "\xBF\xED\xB4\xF8\xD3\xDA ";
// (one ASCII blank, then) 断开：
inline constexpr std::string_view kWentDown = " \xB6\xCF\xBF\xAA\xA3\xBA";
// (one ASCII blank, then) 恢复
inline constexpr std::string_view kCameBack = " \xBB\xD6\xB8\xB4";
// ，断线 (then one ASCII blank)
inline constexpr std::string_view kDownFor = "\xA3\xAC\xB6\xCF\xCF\xDF ";
// 路由器于 (then one ASCII blank)
inline constexpr std::string_view kRouterAt = "\xC2\xB7\xD3\xC9\xC6\xF7\xD3\xDA ";
// (one ASCII blank, then) 重新启动
inline constexpr std::string_view kRestartedAround = " \xD6\xD8\xD0\xC2\xC6\xF4\xB6\xAF";
// 路由器自 (then one ASCII blank)
inline constexpr std::string_view kRouterSince = "\xC2\xB7\xD3\xC9\xC6\xF7\xD7\xD4 ";
// (one ASCII blank, then) 起无响应
inline constexpr std::string_view kNoAnswerSince = " \xC6\xF0\xCE\xDE\xCF\xEC\xD3\xA6";
// (one ASCII blank, then) 恢复响应
inline constexpr std::string_view kAnswersAgain = " \xBB\xD6\xB8\xB4\xCF\xEC\xD3\xA6";
// ，中断 (then one ASCII blank)
inline constexpr std::string_view kAwayFor = "\xA3\xAC\xD6\xD0\xB6\xCF ";
// (one ASCII blank, then) 重启完成
inline constexpr std::string_view kRestartDone = " \xD6\xD8\xC6\xF4\xCD\xEA\xB3\xC9";
// ，用时 (then one ASCII blank)
inline constexpr std::string_view kTookFor = "\xA3\xAC\xD3\xC3\xCA\xB1 ";
// (one ASCII blank, then) 拒绝了登录：帐号或密码错误，请重新设置登录
inline constexpr std::string_view kRefusedLogin =
    " \xBE\xDC\xBE\xF8\xC1\xCB\xB5\xC7\xC2\xBC\xA3\xBA\xD5\xCA\xBA\xC5\xBB\xF2\xC3\xDC\xC2\xEB\xB4"
    "\xED\xCE\xF3\xA3\xAC\xC7\xEB\xD6\xD8\xD0\xC2\xC9\xE8\xD6\xC3\xB5\xC7\xC2\xBC";

// The tooltip: the state's words, then kSinceOpen + time + kSinceClose once a pass has told
// it, e.g. 宽带通讯正常，自 14:03:22 起
// 正在读取路由器状态 ...
inline constexpr std::string_view kTrayUnknown =
    "\xD5\xFD\xD4\xDA\xB6\xC1\xC8\xA1\xC2\xB7\xD3\xC9\xC6\xF7\xD7\xB4\xCC\xAC ...";
// 宽带通讯正常
inline constexpr std::string_view kTrayUp = "\xBF\xED\xB4\xF8\xCD\xA8\xD1\xB6\xD5\xFD\xB3\xA3";
// 宽带未连接或正在拨号
inline constexpr std::string_view kTrayDown =
    "\xBF\xED\xB4\xF8\xCE\xB4\xC1\xAC\xBD\xD3\xBB\xF2\xD5\xFD\xD4\xDA\xB2\xA6\xBA\xC5";
// 无法连接路由器
inline constexpr std::string_view kTrayUnreachable =
    "\xCE\xDE\xB7\xA8\xC1\xAC\xBD\xD3\xC2\xB7\xD3\xC9\xC6\xF7";
// 路由器拒绝了登录
inline constexpr std::string_view kTrayLoginRefused =
    "\xC2\xB7\xD3\xC9\xC6\xF7\xBE\xDC\xBE\xF8\xC1\xCB\xB5\xC7\xC2\xBC";
// ，自 (then one ASCII blank)
inline constexpr std::string_view kSinceOpen = "\xA3\xAC\xD7\xD4 ";
// (one ASCII blank, then) 起
inline constexpr std::string_view kSinceClose = " \xC6\xF0";

// The event log's header line: 时间,事件,WAN IP,中断时长
inline constexpr std::string_view kLogTime = "\xCA\xB1\xBC\xE4";   // 时间
inline constexpr std::string_view kLogEvent = "\xCA\xC2\xBC\xFE";  // 事件
inline constexpr std::string_view kLogWanIp = "WAN IP";
inline constexpr std::string_view kLogOutage = "\xD6\xD0\xB6\xCF\xCA\xB1\xB3\xA4";  // 中断时长
// Between a link-down event's title and the link's words in the log: ：
inline constexpr std::string_view kLogDetailOpen = "\xA3\xBA";

// The tray menu.
// 显示/隐藏主窗口
inline constexpr std::string_view kMenuShowHide =
    "\xCF\xD4\xCA\xBE/\xD2\xFE\xB2\xD8\xD6\xF7\xB4\xB0\xBF\xDA";
// 连接设备...
inline constexpr std::string_view kMenuDevices = "\xC1\xAC\xBD\xD3\xC9\xE8\xB1\xB8...";
// 重新设置登录...
inline constexpr std::string_view kMenuChangeLogin =
    "\xD6\xD8\xD0\xC2\xC9\xE8\xD6\xC3\xB5\xC7\xC2\xBC...";
// 重启路由器...
inline constexpr std::string_view kMenuReboot = "\xD6\xD8\xC6\xF4\xC2\xB7\xD3\xC9\xC6\xF7...";
inline constexpr std::string_view kMenuQuit = "\xCD\xCB\xB3\xF6";  // 退出
// 确定要重启路由器吗？重启期间约一分钟无法上网。
inline constexpr std::string_view kRebootQuestion =
    "\xC8\xB7\xB6\xA8\xD2\xAA\xD6\xD8\xC6\xF4\xC2\xB7\xD3\xC9\xC6\xF7\xC2\xF0\xA3\xBF"
    "\xD6\xD8\xC6\xF4\xC6\xDA\xBC\xE4\xD4\xBC\xD2\xBB\xB7\xD6\xD6\xD3\xCE\xDE\xB7\xA8"
    "\xC9\xCF\xCD\xF8\xA1\xA3";
// 无法写入事件日志
inline constexpr std::string_view kEventLogFailedTitle =
    "\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB\xCA\xC2\xBC\xFE\xC8\xD5\xD6\xBE";

}  // namespace routerdesk::texts
