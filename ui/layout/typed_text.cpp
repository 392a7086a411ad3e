// The one refusal of typed text that GBK cannot hold, built from GBK pieces so that both faces
// show the same words.
#include "ui/layout/typed_text.h"

#include <cstdio>

#include "platform/gbk.h"
#include "platform/utf8.h"

namespace routerdesk::layout {
namespace {

// The culprit is by nature not GBK, so it is named by its code point (or, for a byte that
// starts no UTF-8 character, by the byte's value).
std::string culpritOf(std::string_view utf8) {
    char name[16] = "";
    while (!utf8.empty()) {
        const std::size_t length = utf8SequenceLength(utf8);
        if (length == 0) {
            std::snprintf(name, sizeof name, "0x%02X", static_cast<unsigned char>(utf8.front()));
            return name;
        }
        const std::string_view one = utf8.substr(0, length);
        if (!utf8ToGbkExact(one)) {
            char32_t code =
                static_cast<unsigned char>(one[0]) & (length == 1 ? 0x7F : 0x7F >> length);
            for (std::size_t i = 1; i < length; ++i) {
                code = (code << 6) | (static_cast<unsigned char>(one[i]) & 0x3F);
            }
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
            return name;
        }
        utf8.remove_prefix(length);
    }
    return name;
}

// The text in GBK, or refused with `where` (GBK, after an opening “) naming its place, then the
// culprit in quotes and `why` (GBK, after the closing ”).
TypedText gbkOrRefused(std::string_view utf8, std::string_view where, std::string_view why) {
    TypedText result;
    result.gbk = utf8ToGbkExact(utf8);
    if (!result.gbk) {
        result.refusal
            .append("\xA1\xB0")  // “
            .append(where)
            .append("\xC0\xEF\xB5\xC4\xA1\xB0")  // 里的“
            .append(culpritOf(utf8))
            .append("\xA1\xB1\xCE\xDE\xB7\xA8\xD3\xC3 GBK \xB1\xED\xCA\xBE")  // ”无法用 GBK 表示
            .append(why);
    }
    return result;
}

// 请改掉后再试。
constexpr std::string_view kTryAgain = "\xC7\xEB\xB8\xC4\xB5\xF4\xBA\xF3\xD4\xD9\xCA\xD4\xA1\xA3";

}  // namespace

TypedText checkTypedText(const WindowLayout& window, const ControlLayout& control,
                         std::string_view utf8) {
    const std::string where = std::string(rowCaptionOf(window, control))
                                  .append("\xA1\xB1\xD2\xBB\xC0\xB8\xA3\xA8")  // ”一栏（
                                  .append(control.name)
                                  .append("\xA3\xA9");  // ）
    // ，路由器收不到。
    const std::string why =
        std::string("\xA3\xAC\xC2\xB7\xD3\xC9\xC6\xF7\xCA\xD5\xB2\xBB\xB5\xBD\xA1\xA3")
            .append(kTryAgain);
    return gbkOrRefused(utf8, where, why);
}

TypedText checkTypedName(std::string_view captionGbk, std::string_view utf8) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!utf8.empty() && blank(utf8.front())) {
        utf8.remove_prefix(1);
    }
    while (!utf8.empty() && blank(utf8.back())) {
        utf8.remove_suffix(1);
    }
    const std::string where = std::string(captionGbk).append("\xA1\xB1");         // ”
    return gbkOrRefused(utf8, where, std::string("\xA1\xA3").append(kTryAgain));  // 。
}

const ControlLayout* controlOfField(const WindowLayout& window, Field field) {
    for (const ControlLayout& control : window.controls) {
        if (control.field == field) {
            return &control;
        }
    }
    return nullptr;
}

const ControlLayout* controlOfRole(const WindowLayout& window, Role role) {
    for (const ControlLayout& control : window.controls) {
        if (control.role == role) {
            return &control;
        }
    }
    return nullptr;
}

}  // namespace routerdesk::layout
