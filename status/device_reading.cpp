// Reading the station and DHCP pages. Both firmwares write these arrays as records; once the
// separators' line feeds and blanks are dropped and quoted texts are taken whole, the two
// dialects' values are the same, so one reading serves both.
#include "status/device_reading.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "status/firmware_dialect.h"
#include "status/router_vocabulary.h"

namespace routerdesk {
namespace {

using Values = std::vector<std::string>;

// wlanHostPara: the total, this page's number, stations a page, the page's own refresh period,
// values a station.
constexpr std::size_t kHostTotal = 0, kHostPage = 1, kHostPerPage = 2, kHostPerRow = 4;
// DHCPDynPara: the lease count, values a lease.
constexpr std::size_t kDhcpCount = 0, kDhcpPerRow = 1;
// What both pages hold a row of, as the pages' scripts read them.
constexpr std::size_t kStationValues = 4, kLeaseValues = 4;
// No router lists more; a count beyond it is a broken page, not a reason to allocate.
constexpr long long kMostRows = 4096;

std::optional<long long> wholeNumber(std::string_view value) {
    long long number = 0;
    const char* const end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, number);
    if (value.empty() || value.front() == '-' || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return number;
}

std::optional<long long> valueAt(const Values& values, std::size_t index) {
    return index < values.size() ? wholeNumber(values[index]) : std::nullopt;
}

std::optional<int> smallValueAt(const Values& values, std::size_t index) {
    const std::optional<long long> number = valueAt(values, index);
    if (!number || *number > kMostRows * 1000) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

// The row width the page's script steps by, when it is one that holds the values read here.
std::size_t rowWidth(const Values& para, std::size_t index, std::size_t needed) {
    const std::optional<long long> width = valueAt(para, index);
    return width && *width >= static_cast<long long>(needed) && *width <= 64
               ? static_cast<std::size_t>(*width)
               : needed;
}

// How many whole rows of `width` values the list holds, at most `wanted`.
std::size_t rowsHeld(const Values& list, std::size_t width, long long wanted) {
    const long long held = static_cast<long long>(list.size() / width);
    return static_cast<std::size_t>(std::clamp(std::min(wanted, held), 0LL, kMostRows));
}

}  // namespace

StationPage readStationList(std::string_view page) {
    StationPage result;
    const Values host = readEnglishArray(page, kWlanHostMarker);
    if (host.empty()) {
        return result;
    }
    result.total = smallValueAt(host, kHostTotal);
    result.page = std::max(smallValueAt(host, kHostPage).value_or(1), 1);
    result.perPage = smallValueAt(host, kHostPerPage).value_or(0);
    if (!result.total) {
        return result;
    }
    // As the page's own script counts them: what is left after the earlier pages, at most a page.
    long long onThisPage = *result.total - static_cast<long long>(result.page - 1) * result.perPage;
    if (result.perPage > 0) {
        onThisPage = std::min<long long>(onThisPage, result.perPage);
    }
    const Values list = readEnglishArray(page, kHostListMarker);
    const std::size_t width = rowWidth(host, kHostPerRow, kStationValues);
    const std::size_t rows = rowsHeld(list, width, onThisPage);
    result.rows.reserve(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        const std::size_t at = i * width;
        result.rows.push_back(
            {list[at], smallValueAt(list, at + 1), valueAt(list, at + 2), valueAt(list, at + 3)});
    }
    return result;
}

std::vector<LeaseRow> readDhcpClients(std::string_view page) {
    const Values para = readEnglishArray(page, kDhcpParaMarker);
    const std::optional<long long> count = valueAt(para, kDhcpCount);
    if (!count) {
        return {};
    }
    const Values list = readEnglishArray(page, kDhcpListMarker);
    const std::size_t width = rowWidth(para, kDhcpPerRow, kLeaseValues);
    const std::size_t rows = rowsHeld(list, width, *count);
    std::vector<LeaseRow> leases;
    leases.reserve(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        const std::size_t at = i * width;
        leases.push_back({list[at], list[at + 1], list[at + 2], list[at + 3]});
    }
    return leases;
}

std::optional<std::string> normaliseMac(std::string_view mac) {
    std::string digits;
    for (const char c : mac) {
        if (c == '-' || c == ':') {
            continue;
        }
        if (!std::isxdigit(static_cast<unsigned char>(c)) || digits.size() == 12) {
            return std::nullopt;
        }
        digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (digits.size() != 12) {
        return std::nullopt;
    }
    std::string spelled;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        if (i > 0) {
            spelled += '-';
        }
        spelled += digits.substr(i, 2);
    }
    return spelled;
}

std::string stationPageTarget(int number) {
    return std::string(kWlanStationPath) + std::string(kStationPageQuery) + std::to_string(number);
}

}  // namespace routerdesk
