// Which firmware wrote a router page, told by how the page writes its script arrays.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/router_status.h"

namespace routerdesk {

// The dialect of the first of `witnessMarkers` whose array the page holds; nothing when none is
// there or its array is too short to tell. The Chinese firmware writes a line feed after every
// value; the English one starts a new line after "new Array(" and then writes the record's
// values side by side, with ", " or "," between them.
std::optional<FirmwareDialect> recogniseDialect(std::string_view page,
                                                std::span<const std::string_view> witnessMarkers);

// The values of an array as the English firmware means them: the separator's line feed or blank
// dropped, a quoted value whole (also when it holds a comma, as the DNS pair does) and without
// its enclosing quotes. Commas are found by the same search rules as everywhere else.
std::vector<std::string> readEnglishArray(std::string_view page, std::string_view startMarker);

// A value that is a whole decimal number of at most three digits, as the English firmware
// writes its codes.
std::optional<int> englishCode(std::string_view value);

}  // namespace routerdesk
