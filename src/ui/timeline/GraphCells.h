#pragma once
// The G-sensor graph's cells: per axis and cell the strongest jolt of the cell's time span,
// measured against a moving average of the preceding samples, then turned into a row of the
// graph.
#include <array>
#include <cstddef>
#include <cstdint>

namespace kx {

inline constexpr int kGraphCells = 60;
inline constexpr int kGraphAxes = 3;
inline constexpr int kGraphWindow = 20;      // samples in the moving average
inline constexpr int kGraphRawLimit = 250;   // raw readings are cut to +-250 before averaging
inline constexpr int kGraphPeakLimit = 150;  // deviations are drawn up to +-150
inline constexpr std::size_t kGraphRecordBytes = 10;

struct GraphCells {
    int secondsPerCell = 0;  // 0: nothing loaded
    int count = 0;           // cells with data, at most 60
    // Per axis and cell: the peak deviation (after Accumulate) or its row (after ToRows).
    std::array<std::array<std::int16_t, kGraphCells>, kGraphAxes> values{};

    // Clears the cells; a negative duration keeps the seconds per cell and count set before.
    void Reset(int durationSeconds, int spanMinutes);
    // Reads 10-byte records (u32 ms, three i16, big-endian) up to length bytes; a record whose
    // time lies beyond the last cell ends the reading.
    void Accumulate(const std::uint8_t* samples, std::size_t length);
    // Turns the peak deviations into rows of a graph height pixels high: +150 the top row,
    // 0 the middle, -150 the bottom row.
    void ToRows(int height);
};

}  // namespace kx
