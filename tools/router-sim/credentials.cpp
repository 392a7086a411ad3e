// The router's login check on the Authorization header.
#include "tools/router-sim/credentials.h"

#include <cstdint>

#include "core/router_request.h"
#include "core/text.h"

namespace routerdesk::sim {
namespace {

// The six-bit values of the standard alphabet; '=' and every other character give -1.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
    // Only whole groups of four characters are accepted, so unpadded text is refused.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t group = 0; group < text.size(); group += 4) {
        const bool last = group + 4 == text.size();
        std::uint32_t bits = 0;
        int padding = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const char c = text[group + i];
            int value = base64Value(c);
            // '=' counts only in the last group and only in its third or fourth place; once one is
            // seen, any character other than another '=' fails.
            if (c == '=' && last && i >= 2) {
                value = 0;
                ++padding;
            } else if (value < 0 || padding > 0) {
                return std::nullopt;  // a stray character, or data after the padding
            }
            bits = bits << 6 | static_cast<std::uint32_t>(value);
        }
        // Bits under the padding must be zero, so that one text has one encoding.
        if ((padding == 1 && (bits & 0xFF) != 0) || (padding == 2 && (bits & 0xFFFF) != 0)) {
            // For example, "QR==" leaves 0x1000 under the two padding characters and is refused
            // here, while "QQ==" has bits 0x410000 and decodes to the single byte 0x41.
            return std::nullopt;
        }
        // The first byte always comes out; one '=' drops the third byte, and two drop the second
        // and third.
        out += static_cast<char>(bits >> 16 & 0xFF);
        if (padding < 2) {
            out += static_cast<char>(bits >> 8 & 0xFF);
        }
        if (padding < 1) {
            out += static_cast<char>(bits & 0xFF);
        }
    }
    return out;
}

bool credentialsAccepted(std::string_view authorization, std::string_view account,
                         std::string_view password) {
    // The scheme word is dropped when startsWithAsciiNoCase matches, and blanks after it are
    // trimmed again; a value without it is decoded whole.
    std::string_view token = trimBlanks(authorization);
    if (startsWithAsciiNoCase(token, "basic ")) {
        token = trimBlanks(token.substr(6));
    }
    const std::optional<std::string> decoded = decodeBase64(token);
    if (!decoded) {
        return false;
    }
    std::string expected(account);
    expected += ':';
    expected += password;
    // The decoded bytes must equal account, a colon and password exactly.
    return *decoded == expected;
}

bool englishCredentialsAccepted(std::string_view authorization, std::string_view account,
                                std::string_view password) {
    constexpr std::size_t kLongestValue = 80;
    // Only leading spaces are skipped, not tabs or trailing blanks. The 80-character limit is
    // checked before "Basic " is dropped, so the scheme word counts toward it.
    while (authorization.starts_with(' ')) {
        authorization.remove_prefix(1);
    }
    if (authorization.size() > kLongestValue) {
        return false;
    }
    // This match is case-sensitive and removes the prefix once, so "basic abc" keeps its prefix
    // and fails the comparison.
    if (authorization.starts_with("Basic ")) {
        authorization.remove_prefix(6);
    }
    std::string expected(account);
    expected += ':';
    expected += password;
    // The Base64 text itself is compared, with no decoding, so only the exact text that
    // encodeBase64 produces for account:password matches.
    return authorization == encodeBase64(expected);
}

}  // namespace routerdesk::sim
