// Recognising the firmware dialect and reading the English firmware's array values.
#include "status/firmware_dialect.h"

#include <charconv>

#include "core/text.h"
#include "status/script_array.h"

namespace routerdesk {
namespace {

constexpr std::string_view kSeparatorBlanks = " \t\r\n";

std::string_view trimmed(std::string_view value) {
    const std::size_t first = value.find_first_not_of(kSeparatorBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = value.find_last_not_of(kSeparatorBlanks);
    return value.substr(first, last - first + 1);
}

bool quotedWhole(std::string_view value) {
    return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

}  // namespace

std::optional<FirmwareDialect> recogniseDialect(std::string_view page,
                                                std::span<const std::string_view> witnessMarkers) {
    for (const std::string_view marker : witnessMarkers) {
        const std::string arrayText = extractScriptArray(page, marker, kArrayEnd);
        if (arrayText.empty()) {
            continue;
        }
        if (arrayText.front() != '\n') {
            // Values on the opening line: a layout of single arrays on some Chinese pages.
            return FirmwareDialect::chinese;
        }
        const std::size_t comma = findText(arrayText, ",");
        if (comma == kNotFound || comma + 1 >= arrayText.size()) {
            continue;  // one value alone says nothing of the writer
        }
        return arrayText[comma + 1] == '\n' ? FirmwareDialect::chinese : FirmwareDialect::english;
    }
    return std::nullopt;
}

std::vector<std::string> readEnglishArray(std::string_view page, std::string_view startMarker) {
    const std::vector<std::string> pieces =
        splitScriptArray(extractScriptArray(page, startMarker, kArrayEnd));
    std::vector<std::string> values;
    values.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string_view value = trimmed(pieces[i]);
        if (value.empty() && i + 1 == pieces.size()) {
            break;  // the line feed after a last comma, as a trailing comma gives no piece
        }
        if (!value.starts_with('"') || quotedWhole(value)) {
            values.emplace_back(quotedWhole(value) ? value.substr(1, value.size() - 2) : value);
            continue;
        }
        // The firmware does not escape quotes or commas inside a text: the text runs on to the
        // first piece that closes it. One never closed stays cut as the split left it.
        std::size_t close = i + 1;
        while (close < pieces.size() && !trimmed(pieces[close]).ends_with('"')) {
            ++close;
        }
        if (close == pieces.size()) {
            values.emplace_back(value.substr(1));
            continue;
        }
        // The blank before a comma inside the text is the text's own.
        const std::string_view opening = pieces[i];
        std::string joined(opening.substr(opening.find('"') + 1));
        for (std::size_t j = i + 1; j <= close; ++j) {
            joined += ',';
            joined += pieces[j];
        }
        const std::size_t end = joined.find_last_of('"');
        joined.erase(end);
        values.push_back(std::move(joined));
        i = close;
    }
    return values;
}

std::optional<int> englishCode(std::string_view value) {
    if (value.empty() || value.size() > 3 || value.front() < '0' || value.front() > '9') {
        return std::nullopt;
    }
    int code = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), code);
    if (error != std::errc() || end != value.data() + value.size()) {
        return std::nullopt;
    }
    return code;
}

}  // namespace routerdesk
