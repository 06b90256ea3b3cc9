#pragma once
// The length of a recording as its movie header ("mvhd") gives it, for the list and the player.
#include <cstdint>

namespace kx {

// A recording is never longer; a movie header that says more is taken as damaged.
inline constexpr std::uint32_t kMaximumMp4Seconds = 185;

// Whole seconds of duration in timescale units: 1 below one second; 0 when either value is 0 or
// beyond a signed 32-bit number (a damaged header), or when the result is above
// kMaximumMp4Seconds.
std::uint32_t MovieHeaderSeconds(std::uint32_t timescale, std::uint64_t duration);

}  // namespace kx
