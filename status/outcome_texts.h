// The status-line texts that tell how the last router request went, as GBK bytes.
#pragma once

#include <string_view>

namespace routerdesk::texts {

// After a pass whose first page the router answered with 401 or with 登录失败 (red).
// 路由器拒绝了登录：帐号或密码错误
inline constexpr std::string_view kLoginRefusedStatus =
    "\xC2\xB7\xD3\xC9\xC6\xF7\xBE\xDC\xBE\xF8\xC1\xCB\xB5\xC7\xC2\xBC\xA3\xBA\xD5\xCA\xBA\xC5\xBB"
    "\xF2\xC3\xDC\xC2\xEB\xB4\xED\xCE\xF3";
// After a pass answered with the router's "no authority" page (red).
// 路由器拒绝本机访问：本机不在路由器的局域网内
inline constexpr std::string_view kNoAuthorityStatus =
    "\xC2\xB7\xD3\xC9\xC6\xF7\xBE\xDC\xBE\xF8\xB1\xBE\xBB\xFA\xB7\xC3\xCE\xCA\xA3\xBA\xB1\xBE\xBB"
    "\xFA\xB2\xBB\xD4\xDA\xC2\xB7\xD3\xC9\xC6\xF7\xB5\xC4\xBE\xD6\xD3\xF2\xCD\xF8\xC4\xDA";

// After a pass whose first page got no answer (red), composed as
//   kUnreachableOpen + reason + kUnreachableLastGoodPass + "HH:MM:SS"
//   kUnreachableOpen + reason + kUnreachableNoGoodPass
// e.g. 无法连接路由器（连接被拒绝），上次成功刷新于 14:03:22
// 无法连接路由器（
inline constexpr std::string_view kUnreachableOpen =
    "\xCE\xDE\xB7\xA8\xC1\xAC\xBD\xD3\xC2\xB7\xD3\xC9\xC6\xF7\xA3\xA8";
// ），上次成功刷新于 (then one ASCII blank)
inline constexpr std::string_view kUnreachableLastGoodPass =
    "\xA3\xA9\xA3\xAC\xC9\xCF\xB4\xCE\xB3\xC9\xB9\xA6\xCB\xA2\xD0\xC2\xD3\xDA ";
// ），尚未成功刷新
inline constexpr std::string_view kUnreachableNoGoodPass =
    "\xA3\xA9\xA3\xAC\xC9\xD0\xCE\xB4\xB3\xC9\xB9\xA6\xCB\xA2\xD0\xC2";

// Why a request got no answer, in a few words.
// 连接被拒绝
inline constexpr std::string_view kReasonRefused = "\xC1\xAC\xBD\xD3\xB1\xBB\xBE\xDC\xBE\xF8";
// 连接超时
inline constexpr std::string_view kReasonTimedOut = "\xC1\xAC\xBD\xD3\xB3\xAC\xCA\xB1";
// 连接被重置
inline constexpr std::string_view kReasonReset = "\xC1\xAC\xBD\xD3\xB1\xBB\xD6\xD8\xD6\xC3";
// 回应不是 HTTP
inline constexpr std::string_view kReasonNotHttp = "\xBB\xD8\xD3\xA6\xB2\xBB\xCA\xC7 HTTP";
// 找不到主机
inline constexpr std::string_view kReasonUnresolved = "\xD5\xD2\xB2\xBB\xB5\xBD\xD6\xF7\xBB\xFA";
// 地址无效
inline constexpr std::string_view kReasonBadAddress = "\xB5\xD8\xD6\xB7\xCE\xDE\xD0\xA7";
// 网络错误
inline constexpr std::string_view kReasonOther = "\xCD\xF8\xC2\xE7\xB4\xED\xCE\xF3";

// A command whose request got no answer (red): kCommandNotDeliveredOpen + reason + kClose,
// e.g. 命令未送达路由器（连接超时）
// 命令未送达路由器（
inline constexpr std::string_view kCommandNotDeliveredOpen =
    "\xC3\xFC\xC1\xEE\xCE\xB4\xCB\xCD\xB4\xEF\xC2\xB7\xD3\xC9\xC6\xF7\xA3\xA8";
// ）
inline constexpr std::string_view kClose = "\xA3\xA9";
// A command answered with 401 or with 登录失败 (red).
// 路由器拒绝了登录：命令未执行
inline constexpr std::string_view kCommandLoginRefused =
    "\xC2\xB7\xD3\xC9\xC6\xF7\xBE\xDC\xBE\xF8\xC1\xCB\xB5\xC7\xC2\xBC\xA3\xBA\xC3\xFC\xC1\xEE\xCE"
    "\xB4\xD6\xB4\xD0\xD0";
// A command answered with the "no authority" page (red).
// 路由器拒绝本机访问：命令未执行
inline constexpr std::string_view kCommandNoAuthority =
    "\xC2\xB7\xD3\xC9\xC6\xF7\xBE\xDC\xBE\xF8\xB1\xBE\xBB\xFA\xB7\xC3\xCE\xCA\xA3\xBA\xC3\xFC\xC1"
    "\xEE\xCE\xB4\xD6\xB4\xD0\xD0";
// A command answered with a status outside 2xx (red): kCommandNotDoneOpen + the decimal
// status + kClose, e.g. 路由器未执行命令（HTTP 状态 500）
// 路由器未执行命令（HTTP 状态 (then one ASCII blank)
inline constexpr std::string_view kCommandNotDoneOpen =
    "\xC2\xB7\xD3\xC9\xC6\xF7\xCE\xB4\xD6\xB4\xD0\xD0\xC3\xFC\xC1\xEE\xA3\xA8HTTP "
    "\xD7\xB4\xCC\xAC ";

// While the first pass still waits for the router, once the main window shows (blue).
// 正在连接路由器 ...
inline constexpr std::string_view kConnecting =
    "\xD5\xFD\xD4\xDA\xC1\xAC\xBD\xD3\xC2\xB7\xD3\xC9\xC6\xF7 ...";

}  // namespace routerdesk::texts
