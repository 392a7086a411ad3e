#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

#include "ui/layout/typed_text.h"

namespace routerdesk::win32 {
namespace {

// What the user typed must reach the GBK check unchanged: a pair becomes its one character, and
// a lone surrogate is not smoothed into U+FFFD (which GBK cannot hold either, but then the
// message would name a character the user never typed) or dropped (which would let it pass).
TEST(WideTextTest, TypedTextReachesTheCheckWithoutLoss) {
    struct Case {
        std::wstring wide;
        std::string utf8;
        bool fitsGbk;
    };
    const Case cases[] = {
        {L"Home-5G", "Home-5G", true},
        {L"\u4E66\u623F", "\xE4\xB9\xA6\xE6\x88\xBF", true},  // 书房
        {L"a\xD83D\xDE00", "a\xF0\x9F\x98\x80", false},       // a😀
        {L"a\xD83D", "a\xED\xA0\xBD", false},                 // a, lone high half
        {L"\xDE00z", "\xED\xB8\x80z", false},                 // lone low half, z
    };
    const layout::WindowLayout& main = layout::mainWindowLayout();
    const layout::ControlLayout& box = *layout::controlOfField(main, Field::newSsidBox);
    for (const Case& c : cases) {
        const std::string utf8 = wideToUtf8Exact(c.wide);
        EXPECT_EQ(utf8, c.utf8);
        EXPECT_EQ(layout::checkTypedText(main, box, utf8).gbk.has_value(), c.fitsGbk) << c.utf8;
    }
}

}  // namespace
}  // namespace routerdesk::win32
