/*
 * Turns a movie header's timescale and duration into whole seconds, rejecting values out of range.
 */
#include "containers/MovieDuration.h"

#include <cstdint>

namespace kx {

std::uint32_t MovieHeaderSeconds(std::uint32_t timescale, std::uint64_t duration) {
    if (timescale == 0 || timescale > INT32_MAX || duration == 0 || duration > INT32_MAX) return 0;
    // Example: 500 at timescale 1000 gives 1; 900000 at 90000 gives 10.
    if (duration < timescale) return 1;
    const std::uint64_t seconds = duration / timescale;
    return seconds > kMaximumMp4Seconds ? 0 : static_cast<std::uint32_t>(seconds);
}

}  // namespace kx
