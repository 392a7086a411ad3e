// The layouts of the main window and the login window.
#include "ui/layout/window_layout.h"

#include <array>
#include <cstdlib>

namespace routerdesk::layout {
namespace {

// How far apart two rows' vertical centres may lie and still be the same row: the layout's
// rows are hand-placed, off by a pixel or two here and there.
constexpr int kRowTolerance = 6;

// Most controls share black text, left-aligned; the few that differ say so.
constexpr ControlLayout control(std::string_view name, ControlKind kind, Role role, int parent,
                                Rect rect, std::string_view text) {
    // Every control made here has no display field, black text and left alignment; `field` fills
    // the optional, which `roleName` checks before it looks at the role.
    return {name, kind, role, std::nullopt, parent, rect, text, kBlack, false};
}

// A display field always gets Role::field together with its Field, so `roleName` can name it by
// `fieldName`; a control whose role is field but whose field is empty would get an empty role
// name.
constexpr ControlLayout field(std::string_view name, ControlKind kind, Field shown, int parent,
                              Rect rect, std::string_view text) {
    return {name, kind, Role::field, shown, parent, rect, text, kBlack, false};
}

// Takes the layout by value and returns the changed copy, so it can wrap a `control` or `field`
// call inside the constexpr table.
constexpr ControlLayout withColour(ControlLayout c, Color colour, bool centred) {
    c.textColor = colour;
    c.centred = centred;
    return c;
}

// One-letter kinds keep each table row short enough to sit on one line.
constexpr auto L = ControlKind::label;
constexpr auto E = ControlKind::editBox;
constexpr auto B = ControlKind::button;
constexpr auto G = ControlKind::groupBox;

// The group boxes' indices, for the controls placed inside them.
constexpr int kWindow = -1;
// These are positions in kMainControls, not identifiers: adding or removing a row ahead of a group
// box shifts every index after it, and `windowRect` would then add the wrong box's corner. For
// example, kWan = 15 must be the row of 分组框3.
constexpr int kWireless = 0;   // 分组框2
constexpr int kWan = 15;       // 分组框3
constexpr int kLan = 30;       // 分组框1
constexpr int kStations = 37;  // 分组框4
constexpr int kControls = 42;  // 分组框5

// One row a control, as the layout lists them; kept one to a line for reading against it.
// clang-format off
constexpr std::array kMainControls = {
    control("\xB7\xD6\xD7\xE9\xBF\xF2" "2", G, Role::none, kWindow, {4, 4, 304, 216}, "\t\xCE\xDE\xCF\xDF\xD7\xB4\xCC\xAC"),  // 分组框2 \t无线状态
    control("\xB1\xEA\xC7\xA9" "4", L, Role::none, kWireless, {4, 16, 67, 24}, " \xCE\xDE\xCF\xDF\xB9\xA6\xC4\xDC\xA3\xBA"),  // 标签4  无线功能：
    field("\xB1\xE0\xBC\xAD\xBF\xF2" "4", E, Field::wirelessStateBox, kWindow, {78, 20, 220, 24}, ""),  // 编辑框4
    control("\xB1\xEA\xC7\xA9" "18", L, Role::none, kWindow, {8, 48, 67, 24}, " SSID\xB9\xE3\xB2\xA5\xA3\xBA"),  // 标签18  SSID广播：
    field("\xB1\xE0\xBC\xAD\xBF\xF2" "17", E, Field::broadcastStateBox, kWindow, {78, 48, 220, 24}, ""),  // 编辑框17
    control("\xB1\xEA\xC7\xA9" "5", L, Role::none, kWireless, {4, 72, 67, 24}, "   SSID\xBA\xC5\xA3\xBA"),  // 标签5    SSID号：
    field("\xB1\xE0\xBC\xAD\xBF\xF2" "5", E, Field::ssidBox, kWindow, {78, 76, 220, 24}, ""),  // 编辑框5
    control("\xB1\xEA\xC7\xA9" "6", L, Role::none, kWireless, {4, 100, 67, 24}, "    \xD0\xC5 \xB5\xC0\xA3\xBA"),  // 标签6     信 道：
    field("\xB1\xE0\xBC\xAD\xBF\xF2" "6", E, Field::channelBox, kWindow, {78, 104, 220, 24}, ""),  // 编辑框6
    control("\xB1\xEA\xC7\xA9" "7", L, Role::none, kWireless, {4, 128, 67, 24}, "    \xC4\xA3 \xCA\xBD\xA3\xBA"),  // 标签7     模 式：
    field("\xB1\xE0\xBC\xAD\xBF\xF2" "7", E, Field::modeBox, kWindow, {78, 132, 220, 24}, ""),  // 编辑框7
    control("\xB1\xEA\xC7\xA9" "8", L, Role::none, kWireless, {4, 156, 67, 24}, " \xC6\xB5\xB6\xCE\xB4\xF8\xBF\xED\xA3\xBA"),  // 标签8  频段带宽：
    field("\xB1\xE0\xBC\xAD\xBF\xF2" "8", E, Field::bandwidthBox, kWindow, {78, 160, 220, 24}, ""),  // 编辑框8
    control("\xB1\xEA\xC7\xA9" "9", L, Role::none, kWindow, {8, 188, 67, 24}, "  WDS\xD7\xB4\xCC\xAC\xA3\xBA"),  // 标签9   WDS状态：
    field("\xB1\xE0\xBC\xAD\xBF\xF2" "9", E, Field::wdsStateBox, kWireless, {74, 184, 220, 24}, ""),  // 编辑框9
    control("\xB7\xD6\xD7\xE9\xBF\xF2" "3", G, Role::none, kWindow, {316, 4, 304, 216}, "WAN\xBF\xDA\xD7\xB4\xCC\xAC"),  // 分组框3 WAN口状态
    control("\xB1\xEA\xC7\xA9" "10", L, Role::none, kWan, {4, 15, 67, 24}, "  MAC\xB5\xD8\xD6\xB7\xA3\xBA"),  // 标签10   MAC地址：
    field("\xB1\xE0\xBC\xAD\xBF\xF2" "10", E, Field::wanMacBox, kWindow, {390, 19, 220, 24}, ""),  // 编辑框10
    control("\xB1\xEA\xC7\xA9" "11", L, Role::none, kWindow, {320, 47, 67, 24}, "   IP\xB5\xD8\xD6\xB7\xA3\xBA"),  // 标签11    IP地址：
    field("\xB1\xE0\xBC\xAD\xBF\xF2" "11", E, Field::wanIpBox, kWindow, {391, 47, 220, 24}, ""),  // 编辑框11
    control("\xB1\xEA\xC7\xA9" "12", L, Role::none, kWan, {4, 71, 67, 24}, " \xD7\xD3\xCD\xF8\xD1\xDA\xC2\xEB\xA3\xBA"),  // 标签12  子网掩码：
    field("\xB1\xE0\xBC\xAD\xBF\xF2" "12", E, Field::wanMaskBox, kWan, {75, 71, 220, 24}, ""),  // 编辑框12
    control("\xB1\xEA\xC7\xA9" "13", L, Role::none, kWan, {4, 99, 67, 24}, "     \xCD\xF8\xB9\xD8\xA3\xBA"),  // 标签13      网关：
    field("\xB1\xE0\xBC\xAD\xBF\xF2" "13", E, Field::wanGatewayBox, kWindow, {391, 103, 220, 24}, ""),  // 编辑框13
    control("\xB1\xEA\xC7\xA9" "14", L, Role::none, kWan, {4, 128, 67, 24}, "DNS\xB7\xFE\xCE\xF1\xC6\xF7\xA3\xBA"),  // 标签14 DNS服务器：
    field("\xB1\xE0\xBC\xAD\xBF\xF2" "14", E, Field::wanDnsBox, kWindow, {391, 130, 220, 24}, ""),  // 编辑框14
    control("\xB1\xEA\xC7\xA9" "15", L, Role::none, kWan, {4, 156, 67, 24}, " \xC9\xCF\xCD\xF8\xCA\xB1\xBC\xE4\xA3\xBA"),  // 标签15  上网时间：
    field("\xB1\xE0\xBC\xAD\xBF\xF2" "15", E, Field::wanUptimeBox, kWan, {75, 155, 220, 24}, ""),  // 编辑框15
    control("\xB1\xEA\xC7\xA9" "16", L, Role::none, kWan, {4, 184, 100, 24}, "\xC2\xB7\xD3\xC9\xD3\xDA\xBF\xED\xB4\xF8\xD7\xB4\xCC\xAC\xA3\xBA"),  // 标签16 路由于宽带状态：
    withColour(field("\xB1\xE0\xBC\xAD\xBF\xF2" "16", E, Field::wanLinkBox, kWindow, {424, 188, 188, 24}, ""), kRed, false),  // 编辑框16
    control("\xB7\xD6\xD7\xE9\xBF\xF2" "1", G, Role::none, kWindow, {1, 223, 307, 104}, "LAN\xBF\xDA\xD7\xB4\xCC\xAC"),  // 分组框1 LAN口状态
    control("\xB1\xEA\xC7\xA9" "1", L, Role::none, kLan, {7, 16, 67, 24}, "  MAC\xB5\xD8\xD6\xB7\xA3\xBA"),  // 标签1   MAC地址：
    field("\xB1\xE0\xBC\xAD\xBF\xF2" "1", E, Field::lanMacBox, kLan, {76, 16, 220, 24}, ""),  // 编辑框1
    control("\xB1\xEA\xC7\xA9" "2", L, Role::none, kWindow, {7, 267, 67, 24}, "   IP\xB5\xD8\xD6\xB7\xA3\xBA"),  // 标签2    IP地址：
    field("\xB1\xE0\xBC\xAD\xBF\xF2" "2", E, Field::lanIpBox, kWindow, {77, 267, 220, 24}, ""),  // 编辑框2
    control("\xB1\xEA\xC7\xA9" "3", L, Role::none, kWindow, {7, 296, 67, 24}, " \xD7\xD3\xCD\xF8\xD1\xDA\xC2\xEB\xA3\xBA"),  // 标签3  子网掩码：
    field("\xB1\xE0\xBC\xAD\xBF\xF2" "3", E, Field::lanMaskBox, kLan, {76, 72, 220, 24}, ""),  // 编辑框3
    control("\xB7\xD6\xD7\xE9\xBF\xF2" "4", G, Role::none, kWindow, {312, 224, 308, 104}, "\xCE\xDE\xCF\xDF\xCD\xF8\xC2\xE7\xC1\xAC\xBD\xD3\xCA\xFD \xBA\xCD SSID\xBA\xC5\xD0\xDE\xB8\xC4"),  // 分组框4 无线网络连接数 和 SSID号修改
    withColour(field("\xB1\xEA\xC7\xA9" "19", L, Field::stationCountLabel, kStations, {16, 16, 280, 24}, "\xB1\xEA\xC7\xA9"), kPurple, true),  // 标签19 标签
    control("\xB1\xEA\xC7\xA9" "20", L, Role::none, kWindow, {320, 276, 67, 24}, "   SSID\xBA\xC5\xA3\xBA"),  // 标签20    SSID号：
    field("\xB1\xE0\xBC\xAD\xBF\xF2" "18", E, Field::newSsidBox, kWindow, {388, 276, 164, 24}, ""),  // 编辑框18
    control("\xB0\xB4\xC5\xA5" "5", B, Role::renameSsidButton, kStations, {248, 52, 48, 24}, "\xD0\xDE\xB8\xC4"),  // 按钮5 修改
    control("\xB7\xD6\xD7\xE9\xBF\xF2" "5", G, Role::none, kWindow, {4, 331, 616, 93}, "TP-Link \xBF\xD8\xD6\xC6\xB2\xD9\xD7\xF7"),  // 分组框5 TP-Link 控制操作
    control("\xB0\xB4\xC5\xA5" "3", B, Role::hangUpButton, kWindow, {46, 363, 92, 28}, "\xB6\xCF\xBF\xAA"),  // 按钮3 断开
    control("\xB0\xB4\xC5\xA5" "2", B, Role::dialButton, kWindow, {191, 363, 92, 28}, "\xB2\xA6\xBA\xC5"),  // 按钮2 拨号
    control("\xB0\xB4\xC5\xA5" "4", B, Role::wirelessButton, kWindow, {335, 363, 92, 28}, "\xCE\xDE\xCF\xDF\xCD\xF8\xC2\xE7 \xBF\xAA/\xB9\xD8"),  // 按钮4 无线网络 开/关
    control("\xB0\xB4\xC5\xA5" "1", B, Role::broadcastButton, kControls, {473, 32, 92, 28}, "SSID\xB9\xE3\xB2\xA5 \xBF\xAA/\xB9\xD8"),  // 按钮1 SSID广播 开/关
    withColour(control("\xB1\xEA\xC7\xA9" "17", L, Role::statusLine, kWindow, {32, 428, 552, 24}, "\xC4\xDA\xD6\xC3\xCB\xA2\xD0\xC2\xC6\xB5\xC2\xCA\xCE\xAA 3\xC3\xEB\xCB\xA2\xD0\xC2\xD0\xC5\xCF\xA2\xD2\xBB\xB4\xCE"), kBlue, true),  // 标签17 内置刷新频率为 3秒刷新信息一次
};

// Every login control sits directly in the window, so `windowRect` returns their rectangles
// unchanged; the port and IP boxes start out with a text already typed in.
constexpr std::array kLoginControls = {
    control("\xB1\xEA\xC7\xA9" "1", L, Role::none, kWindow, {8, 4, 40, 24}, "\xD5\xCB\xBB\xA7\xA3\xBA"),  // 标签1 账户：
    control("\xB1\xE0\xBC\xAD\xBF\xF2" "1", E, Role::accountBox, kWindow, {48, 4, 176, 24}, ""),  // 编辑框1
    control("\xB1\xEA\xC7\xA9" "2", L, Role::none, kWindow, {8, 32, 40, 24}, "\xC3\xDC\xC2\xEB\xA3\xBA"),  // 标签2 密码：
    control("\xB1\xE0\xBC\xAD\xBF\xF2" "2", E, Role::passwordBox, kWindow, {48, 32, 176, 24}, ""),  // 编辑框2
    control("\xB1\xEA\xC7\xA9" "3", L, Role::none, kWindow, {7, 60, 40, 24}, "\xB6\xCB\xBF\xDA\xA3\xBA"),  // 标签3 端口：
    control("\xB1\xE0\xBC\xAD\xBF\xF2" "3", E, Role::portBox, kWindow, {47, 60, 44, 24}, "80"),  // 编辑框3 80
    control("\xB0\xB4\xC5\xA5" "1", B, Role::loginOkButton, kWindow, {116, 61, 64, 20}, "\xC8\xB7\xB6\xA8"),  // 按钮1 确定
    control("\xB1\xEA\xC7\xA9" "4", L, Role::none, kWindow, {7, 88, 49, 24}, "\xB9\xDC\xC0\xEDIP\xA3\xBA"),  // 标签4 管理IP：
    control("\xB1\xE0\xBC\xAD\xBF\xF2" "4", E, Role::ipBox, kWindow, {56, 87, 168, 24}, "192.168.1.1"),  // 编辑框4 192.168.1.1
};

// clang-format on

constexpr WindowLayout kMainWindow = {
    // TP-Link TL-WR745N 无线路由管理器    RouterDesk
    "TP-Link TL-WR745N \xCE\xDE\xCF\xDF\xC2\xB7\xD3\xC9\xB9\xDC\xC0\xED\xC6\xF7    RouterDesk", 632,
    478, kMainControls};

// The outer sizes here and in kMainWindow include the frame and title bar, so the client area is
// smaller by whatever the frame takes.
constexpr WindowLayout kLoginWindow = {
    "TP \xB9\xDC\xC0\xED\xC3\xDC\xC2\xEB\xC9\xE8\xD6\xC3",  // TP 管理密码设置
    237, 141, kLoginControls};

// The kind of a control in a screen reader's words.
std::string_view kindName(ControlKind kind) {
    // Read by `accessibleDescription`, which puts this word between the role name and the
    // control's name.
    switch (kind) {
        case ControlKind::groupBox:
            return "group box";
        case ControlKind::label:
            return "label";
        case ControlKind::editBox:
            return "edit box";
        case ControlKind::button:
            return "button";
    }
    // Reached only by a value outside the four kinds; the description then lacks its kind word.
    return {};
}

}  // namespace

// Both layouts are constexpr objects with static storage, so the returned references and the spans
// inside them stay valid for the whole run.
const WindowLayout& mainWindowLayout() {
    return kMainWindow;
}
const WindowLayout& loginWindowLayout() {
    return kLoginWindow;
}

// Order matters: a display field is named by its Field, and only a control without one falls
// through to its Role. Role::none, and Role::field without a field, give an empty name, which
// `accessibleDescription` takes as "no role prefix".
std::string_view roleName(const ControlLayout& control) {
    if (control.field) {
        return fieldName(*control.field);
    }
    switch (control.role) {
        case Role::statusLine:
            return "statusLine";
        case Role::renameSsidButton:
            return "renameSsidButton";
        case Role::hangUpButton:
            return "hangUpButton";
        case Role::dialButton:
            return "dialButton";
        case Role::wirelessButton:
            return "wirelessButton";
        case Role::broadcastButton:
            return "broadcastButton";
        case Role::accountBox:
            return "accountBox";
        case Role::passwordBox:
            return "passwordBox";
        case Role::portBox:
            return "portBox";
        case Role::ipBox:
            return "ipBox";
        case Role::loginOkButton:
            return "loginOkButton";
        case Role::none:
        case Role::field:
            break;
    }
    return {};
}

// Only one level of nesting is resolved: the group box's own rect is added as if relative to the
// window, which holds because every group box in these tables has kWindow as parent. Example:
// 编辑框12 at {75, 71} inside 分组框3 at {316, 4} gives {391, 75, 220, 24}.
Rect windowRect(const WindowLayout& window, const ControlLayout& control) {
    Rect rect = control.rect;
    if (control.parent >= 0) {
        const Rect& group = window.controls[static_cast<std::size_t>(control.parent)].rect;
        rect.x += group.x;
        rect.y += group.y;
    }
    return rect;
}

// Only plain labels (Role::none) count, so the station count and the status line never name a
// neighbour. Two labels with equal right edges keep the first listed, since the test is strictly
// greater.
const ControlLayout* rowLabelOf(const WindowLayout& window, const ControlLayout& control) {
    const Rect own = windowRect(window, control);
    const ControlLayout* best = nullptr;
    int bestRight = -1;
    for (const ControlLayout& other : window.controls) {
        if (other.kind != ControlKind::label || other.role != Role::none) {
            continue;
        }
        const Rect rect = windowRect(window, other);
        const int right = rect.x + rect.width;
        // Centres use integer halves of the heights, so rows of different heights compare by their
        // middles rather than their tops.
        const int centreGap = std::abs((rect.y + rect.height / 2) - (own.y + own.height / 2));
        // A label qualifies when its centre lies within 6 pixels of the control's and its right
        // edge does not pass the control's left edge by more than 6; of those, the one reaching
        // furthest right is closest. Example: 编辑框12 at window {391, 75} has centre 87; 标签12
        // becomes {320, 75}, centre 87, right edge 387 ≤ 397, so it wins, while 标签11 at centre 59
        // is 28 pixels off.
        if (centreGap <= kRowTolerance && right <= own.x + kRowTolerance && right > bestRight) {
            best = &other;
            bestRight = right;
        }
    }
    return best;
}

// Returns a view into the caller's text, so the result lives only as long as that text does.
std::string_view trimmedCaption(std::string_view gbk) {
    constexpr std::string_view kFullWidthColon = "\xA3\xBA";  // ：
    // Repeats until a pass removes nothing, since removing a colon can expose blanks before it and
    // removing blanks can expose a colon.
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        while (!gbk.empty() && (gbk.front() == ' ' || gbk.front() == '\t')) {
            gbk.remove_prefix(1);
            trimmed = true;
        }
        while (!gbk.empty() && (gbk.back() == ' ' || gbk.back() == '\t' || gbk.back() == ':')) {
            gbk.remove_suffix(1);
            trimmed = true;
        }
        // Only a colon that starts a character: the two bytes could end another character.
        if (gbk.ends_with(kFullWidthColon)) {
            std::size_t start = 0;
            // Walks from the start in whole characters, one byte for ASCII and two for a lead byte
            // of 0x80 or more, stopping at the last position before the final two bytes. Example:
            // "SSID号：" is 8 bytes; start goes 0,1,2,3,4,6, and 6 equals 8 − 2, so the colon is a
            // character of its own and is removed.
            while (start + kFullWidthColon.size() < gbk.size()) {
                start += static_cast<unsigned char>(gbk[start]) >= 0x80 ? 2 : 1;
            }
            if (start == gbk.size() - kFullWidthColon.size()) {
                gbk.remove_suffix(kFullWidthColon.size());
                trimmed = true;
            }
        }
    }
    return gbk;
}

// An edit box with no label on its row is described by its layout name, such as 编辑框4, so both the
// accessible name and the refusals in typed_text.cpp always have some words to show.
std::string_view rowCaptionOf(const WindowLayout& window, const ControlLayout& control) {
    const ControlLayout* label = rowLabelOf(window, control);
    return label != nullptr ? trimmedCaption(label->text) : control.name;
}

// Labels get an empty name on purpose; a face names them by the text they show at the time. Group
// boxes are trimmed but buttons are not, so a button's caption is read exactly as drawn.
std::string accessibleName(const WindowLayout& window, const ControlLayout& control) {
    switch (control.kind) {
        case ControlKind::groupBox:
            return std::string(trimmedCaption(control.text));
        case ControlKind::editBox:
            return std::string(rowCaptionOf(window, control));
        case ControlKind::button:
            return std::string(control.text);
        case ControlKind::label:
            break;
    }
    return {};
}

// Built as "role: kind name" and then one detail chosen by kind or role; only the first matching
// branch applies. Example: the status line gives "statusLine: label 标签17, the program's status". A
// label with Role::none gives just "label" and its name.
std::string accessibleDescription(const WindowLayout& window, const ControlLayout& control) {
    std::string description;
    const std::string_view role = roleName(control);
    if (!role.empty()) {
        description += role;
        description += ": ";
    }
    description += kindName(control.kind);
    description += " ";
    description += control.name;
    if (control.kind == ControlKind::groupBox) {
        description += " ";
        description += trimmedCaption(control.text);
    } else if (control.kind == ControlKind::button) {
        description += " ";
        description += control.text;
    } else if (control.kind == ControlKind::editBox && rowLabelOf(window, control) != nullptr) {
        description += " for ";
        description += rowCaptionOf(window, control);
    } else if (control.role == Role::statusLine) {
        description += ", the program's status";
    } else if (control.field == Field::stationCountLabel) {
        description += ", the number of wireless clients";
    }
    return description;
}

}  // namespace routerdesk::layout
