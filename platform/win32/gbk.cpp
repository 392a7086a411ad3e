// GBK conversions through code page 936, named explicitly: the process's ANSI code page may be
// anything.
#include "platform/gbk.h"

#include "platform/utf8.h"
#include "platform/win32/wide_text.h"

namespace routerdesk {
namespace {

using win32::kGbkCodePage;
using win32::utf8ToWide;
using win32::wideToMultiByte;

// Code page 936 has no character beyond the BMP, and the system would turn each into two "?"
// (one per surrogate), and ill-formed input into U+FFFD: both become one "?" here, as on Linux.
std::string withUnmappableMarked(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const std::size_t length = utf8SequenceLength(utf8);
        if (length == 0 || length == 4) {
            out += '?';
        } else {
            out.append(utf8.substr(0, length));
        }
        utf8.remove_prefix(length == 0 ? 1 : length);
    }
    return out;
}

}  // namespace

std::string utf8ToGbk(std::string_view utf8) {
    return wideToMultiByte(kGbkCodePage, utf8ToWide(withUnmappableMarked(utf8)));
}

std::optional<std::string> utf8ToGbkExact(std::string_view utf8) {
    for (std::string_view rest = utf8; !rest.empty();) {
        const std::size_t length = utf8SequenceLength(rest);
        if (length == 0) {
            return std::nullopt;
        }
        rest.remove_prefix(length);
    }
    // Without the flag a best-fit mapping would turn "À" into "A" and not count as lossy: the
    // router would get a name the user never typed.
    bool lossy = false;
    std::string gbk = wideToMultiByte(kGbkCodePage, utf8ToWide(utf8), WC_NO_BEST_FIT_CHARS, &lossy);
    if (lossy) {
        return std::nullopt;
    }
    return gbk;
}

std::string wideToGbk(std::wstring_view wide) {
    return wideToMultiByte(kGbkCodePage, wide);
}

std::string gbkToUtf8(std::string_view gbk) {
    return win32::wideToUtf8(win32::gbkToWide(gbk));
}

}  // namespace routerdesk
