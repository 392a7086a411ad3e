// JSON string literals for the command-line tool's outputs.
#pragma once

#include <string>
#include <string_view>

namespace routerdesk::cli {

// `utf8` as a JSON string, quotes included: quote, backslash and control characters escaped.
inline std::string jsonString(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

}  // namespace routerdesk::cli
