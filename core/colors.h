// The text colours the portable program asks for.
#pragma once

#include <cstdint>

namespace routerdesk {

// A Windows colour value, 0x00BBGGRR.
using Color = std::uint32_t;

inline constexpr Color kBlack = 0x000000;
inline constexpr Color kRed = 0x0000FF;
inline constexpr Color kBlue = 0xFF0000;
inline constexpr Color kMagenta = 0xFF00FF;
inline constexpr Color kPurple = 0x800080;

}  // namespace routerdesk
