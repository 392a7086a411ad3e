/*
 * Pins the main and login window layouts: each control's place, the counts of each kind, fields,
 * roles, texts and colours, and the row-caption and screen-reader names derived from the layout.
 * Tests index window.controls by position and walk it in order. Reordering the layout's table
 * therefore breaks them, even when every control keeps its place. Control names and texts are held
 * as GBK and converted with gbkToUtf8 before comparing.
 */
#include "ui/layout/window_layout.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/gbk.h"
#include "ui/layout/typed_text.h"

namespace routerdesk::layout {
namespace {

// Expected name and rectangle of one control, matched to window.controls by index.
struct Expected {
    const char* name;
    int x;  // relative to the window's client area
    int y;
    int width;
    int height;
};

// Every control's place in the window, as the layout's table gives it in window coordinates.
TEST(MainWindowLayoutTest, EveryControlStandsWhereTheTableSays) {
    // Rows follow the layout's control order, uneven offsets included, so row i must describe
    // control i.
    const Expected expected[] = {
        {"分组框2", 4, 4, 304, 216},     {"标签4", 8, 20, 67, 24},
        {"编辑框4", 78, 20, 220, 24},    {"标签18", 8, 48, 67, 24},
        {"编辑框17", 78, 48, 220, 24},   {"标签5", 8, 76, 67, 24},
        {"编辑框5", 78, 76, 220, 24},    {"标签6", 8, 104, 67, 24},
        {"编辑框6", 78, 104, 220, 24},   {"标签7", 8, 132, 67, 24},
        {"编辑框7", 78, 132, 220, 24},   {"标签8", 8, 160, 67, 24},
        {"编辑框8", 78, 160, 220, 24},   {"标签9", 8, 188, 67, 24},
        {"编辑框9", 78, 188, 220, 24},   {"分组框3", 316, 4, 304, 216},
        {"标签10", 320, 19, 67, 24},     {"编辑框10", 390, 19, 220, 24},
        {"标签11", 320, 47, 67, 24},     {"编辑框11", 391, 47, 220, 24},
        {"标签12", 320, 75, 67, 24},     {"编辑框12", 391, 75, 220, 24},
        {"标签13", 320, 103, 67, 24},    {"编辑框13", 391, 103, 220, 24},
        {"标签14", 320, 132, 67, 24},    {"编辑框14", 391, 130, 220, 24},
        {"标签15", 320, 160, 67, 24},    {"编辑框15", 391, 159, 220, 24},
        {"标签16", 320, 188, 100, 24},   {"编辑框16", 424, 188, 188, 24},
        {"分组框1", 1, 223, 307, 104},   {"标签1", 8, 239, 67, 24},
        {"编辑框1", 77, 239, 220, 24},   {"标签2", 7, 267, 67, 24},
        {"编辑框2", 77, 267, 220, 24},   {"标签3", 7, 296, 67, 24},
        {"编辑框3", 77, 295, 220, 24},   {"分组框4", 312, 224, 308, 104},
        {"标签19", 328, 240, 280, 24},   {"标签20", 320, 276, 67, 24},
        {"编辑框18", 388, 276, 164, 24}, {"按钮5", 560, 276, 48, 24},
        {"分组框5", 4, 331, 616, 93},    {"按钮3", 46, 363, 92, 28},
        {"按钮2", 191, 363, 92, 28},     {"按钮4", 335, 363, 92, 28},
        {"按钮1", 477, 363, 92, 28},     {"标签17", 32, 428, 552, 24},
    };
    const WindowLayout& window = mainWindowLayout();
    // The count is checked first, so the loop below never indexes past expected.
    ASSERT_EQ(window.controls.size(), std::size(expected));
    for (std::size_t i = 0; i < window.controls.size(); ++i) {
        const ControlLayout& control = window.controls[i];
        // windowRect gives the control's rectangle in the window's coordinates, which is what the
        // expected rows hold.
        const Rect rect = windowRect(window, control);
        EXPECT_EQ(gbkToUtf8(control.name), expected[i].name);
        EXPECT_EQ(rect.x, expected[i].x) << expected[i].name;
        EXPECT_EQ(rect.y, expected[i].y) << expected[i].name;
        EXPECT_EQ(rect.width, expected[i].width) << expected[i].name;
        EXPECT_EQ(rect.height, expected[i].height) << expected[i].name;
    }
}

TEST(MainWindowLayoutTest, FieldsRolesTextsAndColours) {
    const WindowLayout& window = mainWindowLayout();
    EXPECT_EQ(gbkToUtf8(window.caption), "TP-Link TL-WR745N 无线路由管理器    RouterDesk");
    EXPECT_EQ(window.outerWidth, 632);
    EXPECT_EQ(window.outerHeight, 478);
    std::set<Field> fields;
    int edits = 0, labels = 0, buttons = 0, groups = 0;
    for (const ControlLayout& control : window.controls) {
        if (control.field) {
            // insert returns false for a field already seen, so no field may sit on two controls.
            EXPECT_TRUE(fields.insert(*control.field).second) << fieldName(*control.field);
        }
        edits += control.kind == ControlKind::editBox;
        labels += control.kind == ControlKind::label;
        buttons += control.kind == ControlKind::button;
        groups += control.kind == ControlKind::groupBox;
        if (control.kind == ControlKind::editBox) {
            EXPECT_TRUE(control.text.empty());
            // Every edit box starts empty. Its text is black, except wanLinkBox, which is red.
            EXPECT_EQ(control.textColor, control.field == Field::wanLinkBox ? kRed : kBlack);
        }
    }
    // With the uniqueness check above, every field is used on exactly one control.
    EXPECT_EQ(static_cast<int>(fields.size()), kFieldCount);
    // 18 + 20 + 5 + 5 = 48 controls, matching the 48 rows of the place test and making index 47
    // the last.
    EXPECT_EQ(edits, 18);
    EXPECT_EQ(labels, 20);
    EXPECT_EQ(buttons, 5);
    EXPECT_EQ(groups, 5);
    // The status line is the last control, index 47.
    const auto& status = window.controls[47];
    EXPECT_EQ(status.role, Role::statusLine);
    EXPECT_EQ(gbkToUtf8(status.text), "内置刷新频率为 3秒刷新信息一次");
    EXPECT_EQ(status.textColor, kBlue);
    EXPECT_TRUE(status.centred);
    EXPECT_EQ(gbkToUtf8(window.controls[38].text), "标签");
    EXPECT_EQ(window.controls[38].textColor, kPurple);
    // Stored texts keep their leading tab, blanks and colon. These are trimmed only where a
    // caption is derived.
    EXPECT_EQ(gbkToUtf8(window.controls[0].text), "\t无线状态");
    EXPECT_EQ(gbkToUtf8(window.controls[13].text), "  WDS状态：");
    EXPECT_EQ(gbkToUtf8(kStatusFontFace), "宋体");
    EXPECT_EQ(gbkToUtf8(kMessageCaption), "信息：");
}

TEST(LoginWindowLayoutTest, ControlsAndDefaults) {
    const WindowLayout& window = loginWindowLayout();
    EXPECT_EQ(gbkToUtf8(window.caption), "TP 管理密码设置");
    EXPECT_EQ(window.outerWidth, 237);
    EXPECT_EQ(window.outerHeight, 141);
    // The login window has nine controls; the indexes below depend on that order.
    ASSERT_EQ(window.controls.size(), 9u);
    EXPECT_EQ(window.controls[5].role, Role::portBox);
    // The port and IP boxes start filled with their default values, as plain ASCII text.
    EXPECT_EQ(window.controls[5].text, "80");
    EXPECT_EQ(window.controls[8].role, Role::ipBox);
    EXPECT_EQ(window.controls[8].text, "192.168.1.1");
    EXPECT_EQ(window.controls[6].role, Role::loginOkButton);
    EXPECT_EQ(gbkToUtf8(window.controls[6].text), "确定");
    EXPECT_EQ(gbkToUtf8(window.controls[7].text), "管理IP：");
}

// Every box is named by the label on its row, as a reader of the window takes it in; the WDS
// box, placed inside the group box while its label is not, and the new-SSID box beside the
// station count show that the rows are found by place, not by parent.
TEST(WindowLayoutTest, EveryBoxIsNamedByTheLabelOnItsRow) {
    // WAN and LAN boxes share the MAC, IP and mask captions. The new-SSID box is named like the
    // SSID box, so a caption alone does not identify a box.
    const std::pair<Field, const char*> mainBoxes[] = {
        {Field::wirelessStateBox, "无线功能"},
        {Field::broadcastStateBox, "SSID广播"},
        {Field::ssidBox, "SSID号"},
        {Field::channelBox, "信 道"},
        {Field::modeBox, "模 式"},
        {Field::bandwidthBox, "频段带宽"},
        {Field::wdsStateBox, "WDS状态"},
        {Field::wanMacBox, "MAC地址"},
        {Field::wanIpBox, "IP地址"},
        {Field::wanMaskBox, "子网掩码"},
        {Field::wanGatewayBox, "网关"},
        {Field::wanDnsBox, "DNS服务器"},
        {Field::wanUptimeBox, "上网时间"},
        {Field::wanLinkBox, "路由于宽带状态"},
        {Field::lanMacBox, "MAC地址"},
        {Field::lanIpBox, "IP地址"},
        {Field::lanMaskBox, "子网掩码"},
        {Field::newSsidBox, "SSID号"},
    };
    const WindowLayout& main = mainWindowLayout();
    for (const auto& [field, caption] : mainBoxes) {
        for (const ControlLayout& control : main.controls) {
            // Each control holding the field is checked, so a field with no control goes by
            // without a failure here.
            if (control.field == field) {
                EXPECT_EQ(gbkToUtf8(rowCaptionOf(main, control)), caption) << fieldName(field);
            }
        }
    }
    const WindowLayout& login = loginWindowLayout();
    const std::pair<Role, const char*> loginBoxes[] = {{Role::accountBox, "账户"},
                                                       {Role::passwordBox, "密码"},
                                                       {Role::portBox, "端口"},
                                                       {Role::ipBox, "管理IP"}};
    for (const auto& [role, caption] : loginBoxes) {
        for (const ControlLayout& control : login.controls) {
            if (control.role == role) {
                EXPECT_EQ(gbkToUtf8(rowCaptionOf(login, control)), caption) << caption;
            }
        }
    }
    // A control with no label on its row is named by itself.
    EXPECT_EQ(rowLabelOf(main, main.controls[47]), nullptr);
    EXPECT_EQ(rowCaptionOf(main, main.controls[47]), main.controls[47].name);
}

// What a screen reader reads out, the same on both faces: one control of each kind.
TEST(WindowLayoutTest, ScreenReaderNamesAndDescriptions) {
    const WindowLayout& main = mainWindowLayout();
    struct Case {
        const ControlLayout* control;
        const char* name;
        const char* description;  // with the control's layout identifier after the kind
    };
    // Labels get an empty accessible name. Their description gives the layout identifier, the
    // kind, the control name and what the label shows.
    const Case cases[] = {
        {controlOfRole(main, Role::dialButton), "拨号", "dialButton: button %s 拨号"},
        {controlOfField(main, Field::ssidBox), "SSID号", "ssidBox: edit box %s for SSID号"},
        {controlOfRole(main, Role::statusLine), "", "statusLine: label %s, the program's status"},
        {controlOfField(main, Field::stationCountLabel), "",
         "stationCountLabel: label %s, the number of wireless clients"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.control, nullptr) << c.name;
        EXPECT_EQ(gbkToUtf8(accessibleName(main, *c.control)), c.name);
        std::string description = c.description;
        // The first %s is replaced with the control's name, converted to UTF-8 like the
        // description it is compared with.
        description.replace(description.find("%s"), 2, gbkToUtf8(c.control->name));
        EXPECT_EQ(gbkToUtf8(accessibleDescription(main, *c.control)), description);
    }
    // A group box is named by its caption without the blanks and colon around it.
    for (const ControlLayout& control : main.controls) {
        if (control.kind == ControlKind::groupBox) {
            // Every group box must have a caption that is not empty once trimmed.
            EXPECT_EQ(accessibleName(main, control), trimmedCaption(control.text));
            EXPECT_NE(accessibleName(main, control), "");
        }
    }
}

TEST(WindowLayoutTest, CaptionsLoseOnlyTheBlanksAndColonsAroundThem) {
    // Blanks, tabs, ASCII colons and full-width colons are trimmed only at the ends; an inner
    // blank stays. A caption that is only a colon trims to nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"  WDS状态：", "WDS状态"},
        {"\t无线状态", "无线状态"},
        {"管理IP:", "管理IP"},
        {" 信 道 ：", "信 道"},
        {"", ""},
        {"：", ""},
    };
    for (const auto& [text, trimmed] : cases) {
        EXPECT_EQ(gbkToUtf8(trimmedCaption(utf8ToGbk(text))), trimmed) << text;
    }
    // The last two bytes are A3 BA, but A3 ends the character 啊 (B0 A3): no colon.
    const std::string notAColon = "\xB0\xA3\xBA";
    // Trimming follows GBK characters from the start, so a trailing byte pair counts as a colon
    // only when it begins on a character boundary.
    EXPECT_EQ(trimmedCaption(notAColon), notAColon);
}

}  // namespace
}  // namespace routerdesk::layout
