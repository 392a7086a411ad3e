// The tray icon's texts in the shell's fixed fields: always terminated, never a half character.
#include "ui/win32/tray_icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace routerdesk::win32 {
namespace {

TEST(TrayIconFieldTest, KeepsWhatFitsAndCutsTheRestBeforeAnEllipsis) {
    const std::wstring pair = L"\xD83D\xDE00";  // one character outside the BMP
    struct Case {
        std::wstring text;
        std::wstring stored;
    };
    // A field of 6 characters holds 5 and the terminator.
    const Case cases[] = {
        {L"", L""},
        {L"\x5BBD\x5E26", L"\x5BBD\x5E26"},
        {L"12345", L"12345"},
        {L"123456", L"1234\x2026"},
        {L"1234567890", L"1234\x2026"},
        // The cut would fall between the halves of a pair: the whole pair goes.
        {L"123" + pair + L"xyz", L"123\x2026"},
        {L"12" + pair + L"xyz", L"12" + pair + L"\x2026"},
    };
    for (const Case& c : cases) {
        wchar_t field[7];
        std::fill(std::begin(field), std::end(field), L'#');
        copyIntoField(c.text, field, 6);
        EXPECT_EQ(std::wstring(field), c.stored) << "from " << c.text.size() << " characters";
        EXPECT_EQ(field[6], L'#') << "nothing written past the field";
    }
}

}  // namespace
}  // namespace routerdesk::win32
