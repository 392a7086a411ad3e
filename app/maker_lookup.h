// Who made a network card, from the first three bytes of its MAC and the IEEE registry that the
// build compiles in: the same table on every system, no file and no network at run time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace routerdesk {

// The maker's name as the registry writes it (UTF-8), for a MAC spelled as normaliseMac spells
// it ("AA-BB-CC-DD-EE-FF") or any spelling whose first three pairs it can read; nothing when the
// block is not registered. The first call unpacks the names (about a millisecond); the look-ups
// after it are a binary search.
std::optional<std::string_view> makerOf(std::string_view mac);

// The maker's name as the program shows it (GBK); empty when not known. A name with characters
// GBK cannot hold keeps its ASCII ones.
std::string makerTextOf(std::string_view mac);

// How many blocks the registry holds.
std::size_t makerRegistrySize();

}  // namespace routerdesk
