/*
 * Checks that text typed into a box is turned into GBK only when every character has an exact GBK
 * form. When it has none, the refusal names the box by its row caption and control name, then
 * quotes the first character that cannot be held. Each case runs checkTypedText or checkTypedName
 * on UTF-8 input and compares the optional GBK result. The GBK refusal is converted back to UTF-8
 * before it is compared.
 */
#include "ui/layout/typed_text.h"

#include <gtest/gtest.h>

#include "platform/gbk.h"

namespace routerdesk::layout {
namespace {

// Runs on both platforms' conversions: under Wine this is the Win32 face's check too.
TEST(TypedTextTest, TextGbkCannotHoldIsRefusedNamingTheBoxAndTheCharacter) {
    // One table row: culprit is null exactly when the text must be accepted, and then gbk holds
    // the exact bytes expected.
    struct Case {
        const char* what;
        std::string utf8;
        std::optional<std::string> gbk;  // absent: refused
        const char* culprit;
    };
    // Characters GBK lacks are quoted as U+ code points. Input that is not valid UTF-8, a
    // UTF-8-encoded surrogate included, is quoted by its first bad byte in hex instead, as the
    // 0xFF and 0xED cases expect.
    const Case cases[] = {
        {"ascii", "Home-Net 5G", "Home-Net 5G", nullptr},
        {"empty", "", "", nullptr},
        {"chinese", "我的网络", "\xCE\xD2\xB5\xC4\xCD\xF8\xC2\xE7", nullptr},
        {"emoji after gbk", "家😀", std::nullopt, "U+1F600"},
        // Would become a plain "A" by a best-fit mapping: a changed name, not the typed one.
        {"best fit only", "\xC3\x80", std::nullopt, "U+00C0"},
        {"invalid utf-8", "ab\xFF", std::nullopt, "0xFF"},
        {"surrogate as utf-8", "\xED\xA0\x80", std::nullopt, "0xED"},
    };
    const WindowLayout& main = mainWindowLayout();
    // Each refusal below must carry this box's row caption and its control name, which the
    // expected sentence spells out.
    const ControlLayout& newSsid = *controlOfField(main, Field::newSsidBox);
    for (const Case& c : cases) {
        const TypedText typed = checkTypedText(main, newSsid, c.utf8);
        EXPECT_EQ(typed.gbk, c.gbk) << c.what;
        if (c.culprit == nullptr) {
            EXPECT_TRUE(typed.refusal.empty()) << c.what;
        } else {
            // The expected sentence puts the row caption first, then the control name in brackets,
            // then the culprit.
            EXPECT_EQ(gbkToUtf8(typed.refusal),
                      std::string("“SSID号”一栏（编辑框18）里的“") + c.culprit +
                          "”无法用 GBK 表示，路由器收不到。请改掉后再试。")
                << c.what;
        }
    }
}

TEST(TypedTextTest, LoginBoxesAreNamedByTheirOwnRow) {
    const WindowLayout& login = loginWindowLayout();
    // The password box is named by the login window's own row label, so the caption is looked up
    // in the layout passed in, not in the main window.
    const TypedText typed = checkTypedText(login, *controlOfRole(login, Role::passwordBox), "pw😀");
    EXPECT_FALSE(typed.gbk);
    EXPECT_TRUE(gbkToUtf8(typed.refusal).starts_with("“密码”一栏（编辑框2）里的“U+1F600”"))
        << gbkToUtf8(typed.refusal);
}

TEST(TypedTextTest, DeviceNameIsRefusedNamingItsColumnNotTheRouter) {
    const std::string caption = "\xC3\xFB\xB3\xC6";  // 名称
    // checkTypedName trims blanks and tabs at both ends but keeps the inner space. An all-blank
    // name gives an empty GBK string, not a refusal.
    EXPECT_EQ(checkTypedName(caption, "客厅电视").gbk, utf8ToGbkExact("客厅电视"));
    EXPECT_EQ(checkTypedName(caption, " \t客厅 电视  ").gbk, utf8ToGbkExact("客厅 电视"));
    EXPECT_EQ(checkTypedName(caption, "   ").gbk, std::string());
    const TypedText typed = checkTypedName(caption, "猫😺");
    EXPECT_FALSE(typed.gbk);
    // A name refusal quotes only the caption it was given and leaves out the sentence about the
    // router.
    EXPECT_EQ(gbkToUtf8(typed.refusal), "“名称”里的“U+1F63A”无法用 GBK 表示。请改掉后再试。");
}

}  // namespace
}  // namespace routerdesk::layout
