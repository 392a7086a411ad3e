// Byte texts to and from the system's UTF-16, the code page named at every call: the process's
// ANSI code page never takes part.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace routerdesk::win32 {

inline constexpr UINT kGbkCodePage = 936;

// A byte sequence the code page does not define becomes U+FFFD.
std::wstring multiByteToWide(UINT codePage, std::string_view text);
// `flags` as WideCharToMultiByte takes them; `lossy`, when given, tells whether some character
// had no form in the code page and became its default character (never set for UTF-8).
std::string wideToMultiByte(UINT codePage, std::wstring_view wide, DWORD flags = 0,
                            bool* lossy = nullptr);

std::wstring gbkToWide(std::string_view gbk);
// For the program's own UTF-8 data, such as the theme's font names.
std::wstring utf8ToWide(std::string_view utf8);
// For the system's texts on their way out to a UTF-8 reader: a lone surrogate becomes U+FFFD.
std::string wideToUtf8(std::wstring_view wide);
// Without loss or replacement, for typed text that the portable check (ui/layout/typed_text.h)
// judges: a lone surrogate becomes its three-byte form, which that check refuses as not UTF-8.
std::string wideToUtf8Exact(std::wstring_view wide);

}  // namespace routerdesk::win32
