// Byte texts to and from UTF-16 through MultiByteToWideChar and WideCharToMultiByte.
#include "platform/win32/wide_text.h"

#include <climits>

namespace routerdesk::win32 {
namespace {

// Writes one code point as one to four UTF-8 bytes, chosen by its range. For example, U+00E9 gives
// 0xC0|(0xE9>>6)=0xC3, then 0x80|(0xE9&0x3F)=0xA9.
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

std::wstring multiByteToWide(UINT codePage, std::string_view text) {
    // Empty input returns empty without calling Windows. A length beyond INT_MAX cannot be passed
    // as the API's int count, so it also yields empty.
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    // The call with a null buffer only measures the UTF-16 length; zero or less means the
    // conversion failed, reported as an empty string.
    const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    // Fills the buffer sized exactly by the first call; with an explicit length no terminating
    // null is written or counted.
    MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string wideToMultiByte(UINT codePage, std::wstring_view wide, DWORD flags, bool* lossy) {
    if (lossy != nullptr) {
        *lossy = false;
    }
    if (wide.empty() || wide.size() > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    // UTF-8 has a form for every character, and the call fails when asked whether it used a
    // default one.
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = codePage == CP_UTF8 ? nullptr : &usedDefault;
    const int length = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr,
                                           usedDefaultOut);
    if (length <= 0) {
        return {};
    }
    // The same measure-then-fill pattern as multiByteToWide, with the same flags and
    // default-character query on both calls.
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), size, text.data(), length, nullptr,
                        usedDefaultOut);
    // Reached only on success; the early returns leave lossy at the false set on entry.
    if (lossy != nullptr) {
        *lossy = usedDefault != FALSE;
    }
    return text;
}

std::wstring gbkToWide(std::string_view gbk) {
    return multiByteToWide(kGbkCodePage, gbk);
}

std::wstring utf8ToWide(std::string_view utf8) {
    return multiByteToWide(CP_UTF8, utf8);
}

std::string wideToUtf8(std::wstring_view wide) {
    return wideToMultiByte(CP_UTF8, wide);
}

std::string wideToUtf8Exact(std::wstring_view wide) {
    std::string utf8;
    // Three bytes per unit is enough: a lone unit needs at most three, and a surrogate pair's two
    // units need four.
    utf8.reserve(wide.size() * 3);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char32_t unit = wide[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        // Pairs only a high surrogate followed by a low one; a low surrogate met first falls to
        // the else branch.
        if (high && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            // Example: D83D DE00 gives 0x10000 + (0x3D<<10) + 0x200 = 0x1F600, four bytes.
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

}  // namespace routerdesk::win32
