#pragma once
// The camera's time zones: hours * 100 + minutes, negative west of Greenwich, in list order.
#include <array>
#include <cstdint>

namespace kx {

inline constexpr std::array<std::int16_t, 33> kTimeZones = {
    -1100, -1000, -930, -900, -800, -700, -600, -500, -400, -300, -230,
    -200,  -100,  0,    100,  200,  300,  400,  430,  500,  530,  600,
    630,   700,   800,  830,  900,  930,  1000, 1030, 1100, 1200, 1300};
inline constexpr int kDefaultTimeZoneIndex = 26;  // +9:00

}  // namespace kx
