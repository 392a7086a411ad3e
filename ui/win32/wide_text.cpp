// GBK texts in and out of window controls: the process's ANSI code page never takes part.
#include "ui/win32/wide_text.h"

#include <climits>

#include "platform/gbk.h"

namespace routerdesk::win32 {

namespace {

// Asks for the UTF-16 length with a null buffer, then converts into a string of exactly that size.
// Passing the size explicitly means no terminator is counted. Empty input, input longer than
// INT_MAX and a failed conversion all return an empty string, so callers cannot tell them apart.
std::wstring multiByteToWide(UINT codePage, std::string_view text) {
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
    return wide;
}

// The buffer is one longer than the reported length to hold the null that GetWindowTextW writes.
// Resizing to the copied count drops that null and any shortfall, because the reported length may
// be larger than the text.
std::wstring windowTextWide(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, wide.data(), length + 1);
    wide.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return wide;
}

// Encodes one code point as one to four bytes, chosen by its size. For example, U+4E2D is below
// 0x10000 and so becomes E4 B8 AD. Values from 0xD800 to 0xDFFF take the three-byte branch like
// any other value below 0x10000.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::wstring gbkToWide(std::string_view gbk) {
    // The code page is fixed at 936 so that the system's ANSI code page never affects the result.
    constexpr UINT kGbk = 936;
    return multiByteToWide(kGbk, gbk);
}

std::wstring utf8ToWide(std::string_view utf8) {
    return multiByteToWide(CP_UTF8, utf8);
}

std::string windowTextGbk(HWND window) {
    return wideToGbk(windowTextWide(window));
}

std::string wideToUtf8Exact(std::wstring_view wide) {
    std::string utf8;
    // Each UTF-16 unit yields at most three bytes, and a surrogate pair yields four bytes from two
    // units, so this reservation is enough.
    utf8.reserve(wide.size() * 3);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char32_t unit = wide[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as four
            // bytes. The ++i skips the low half that was just used.
            appendUtf8(utf8, 0x10000 + ((unit - 0xD800) << 10) + (wide[i + 1] - 0xDC00));
            ++i;
        } else {
            // A lone surrogate is kept as its own three bytes, which no UTF-8 reader accepts:
            // the check downstream refuses it instead of seeing U+FFFD or nothing.
            appendUtf8(utf8, unit);
        }
    }
    return utf8;
}

std::string windowTextUtf8(HWND window) {
    return wideToUtf8Exact(windowTextWide(window));
}

void setWindowTextGbk(HWND window, std::string_view gbk) {
    SetWindowTextW(window, gbkToWide(gbk).c_str());
}

}  // namespace routerdesk::win32
