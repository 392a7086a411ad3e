// The makers' registry: sorted three-byte prefixes searched in place, the names unpacked once.
#include "app/maker_lookup.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

#include "app/oui_data.h"
#include "platform/gbk.h"

namespace routerdesk {
namespace {

struct Names {
    std::string pool;
    std::vector<std::uint32_t> starts;  // where each name begins in the pool
};

Names unpackNames() {
    Names names;
    names.pool.resize(oui_data::kNamesSize);
    uLongf size = static_cast<uLongf>(names.pool.size());
    const int status =
        uncompress(reinterpret_cast<Bytef*>(names.pool.data()), &size, oui_data::kPackedNames,
                   static_cast<uLong>(oui_data::kPackedNamesSize));
    // The build made these bytes; a table that does not unpack whole names no maker at all.
    if (status != Z_OK || size != names.pool.size()) {
        names.pool.clear();
        return names;
    }
    names.starts.reserve(oui_data::kNameCount);
    std::size_t start = 0;
    for (std::size_t i = 0; i < names.pool.size(); ++i) {
        if (names.pool[i] == '\0') {
            names.starts.push_back(static_cast<std::uint32_t>(start));
            start = i + 1;
        }
    }
    return names;
}

const Names& names() {
    static const Names unpacked = unpackNames();
    return unpacked;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The first three bytes of a MAC in any of the usual spellings.
std::optional<std::uint32_t> prefixOf(std::string_view mac) {
    std::uint32_t prefix = 0;
    int digits = 0;
    for (const char c : mac) {
        if (digits == 6) {
            break;
        }
        if (c == '-' || c == ':' || c == '.') {
            continue;
        }
        const int value = hexValue(c);
        if (value < 0) {
            return std::nullopt;
        }
        prefix = prefix << 4 | static_cast<std::uint32_t>(value);
        ++digits;
    }
    return digits == 6 ? std::optional(prefix) : std::nullopt;
}

std::uint32_t prefixAt(std::size_t entry) {
    const unsigned char* p = oui_data::kPrefixes + entry * 3;
    return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

}  // namespace

std::optional<std::string_view> makerOf(std::string_view mac) {
    const std::optional<std::uint32_t> prefix = prefixOf(mac);
    if (!prefix) {
        return std::nullopt;
    }
    std::size_t low = 0;
    std::size_t high = oui_data::kEntryCount;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (prefixAt(middle) < *prefix) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low == oui_data::kEntryCount || prefixAt(low) != *prefix) {
        return std::nullopt;
    }
    const Names& all = names();
    const std::size_t name =
        oui_data::kNameIndex[low * 2] | std::size_t{oui_data::kNameIndex[low * 2 + 1]} << 8;
    if (name >= all.starts.size()) {
        return std::nullopt;
    }
    return std::string_view(all.pool.data() + all.starts[name]);
}

std::string makerTextOf(std::string_view mac) {
    const std::optional<std::string_view> maker = makerOf(mac);
    if (!maker) {
        return {};
    }
    if (std::optional<std::string> gbk = utf8ToGbkExact(*maker)) {
        return std::move(*gbk);
    }
    // The build folds names GBK cannot hold; this keeps a system whose GBK is narrower safe.
    std::string ascii;
    for (const char c : *maker) {
        if (static_cast<unsigned char>(c) < 0x80) {
            ascii += c;
        }
    }
    return ascii;
}

std::size_t makerRegistrySize() {
    return oui_data::kEntryCount;
}

}  // namespace routerdesk
