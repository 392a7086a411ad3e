// The makers' registry as the build turns it into data (resources/oui/make_oui_table.py).
#pragma once

#include <cstddef>

namespace routerdesk::oui_data {

extern const std::size_t kEntryCount;
extern const std::size_t kNameCount;
// The names joined by NUL bytes (one after the last too), UTF-8, before packing.
extern const std::size_t kNamesSize;
extern const std::size_t kPackedNamesSize;
// kEntryCount prefixes of three bytes, most significant first, in ascending order.
extern const unsigned char kPrefixes[];
// kEntryCount indexes into the names, two bytes each, least significant first.
extern const unsigned char kNameIndex[];
// The names, zlib-packed.
extern const unsigned char kPackedNames[];

}  // namespace routerdesk::oui_data
