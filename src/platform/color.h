#pragma once
#include <cstdint>

namespace zelkov {

// A colour as 0x00BBGGRR: red in the low byte.
using Color = std::uint32_t;

inline constexpr Color kWhite = 0xFFFFFF;
inline constexpr Color kBlack = 0x000000;
inline constexpr Color kBlue = 0xFF0000;

}  // namespace zelkov
