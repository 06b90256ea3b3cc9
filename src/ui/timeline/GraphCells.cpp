/*
 * Reset sizes the cells for one recording. Accumulate reads big-endian sensor records and keeps,
 * per axis and cell, the signed deviation from a 20-sample moving average that has the largest
 * magnitude. ToRows then replaces those deviations in place with pixel rows, so values mean rows
 * after it.
 */
#include "ui/timeline/GraphCells.h"

#include <algorithm>
#include <cstdlib>

namespace kx {
namespace {

std::uint32_t ReadU32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// The two bytes are joined big-endian and reinterpreted as signed, e.g. 0xFF 0xFE gives -2.
int ReadI16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((p[0] << 8) | p[1]));
}

// The last kGraphWindow values of one axis.
class MovingWindow {
  public:
    bool empty() const { return count_ == 0; }
    // Integer division truncates toward zero. Callers check empty first, since count_ is 0 before
    // the first Append.
    int Average() const { return sum_ / count_; }
    void Append(int value) {
        // Once full, the oldest slot is overwritten and its value leaves the sum, so sum_ always
        // covers exactly the newest values.
        if (count_ == kGraphWindow) {
            sum_ -= values_[oldest_];
            values_[oldest_] = value;
            oldest_ = (oldest_ + 1) % kGraphWindow;
        } else {
            values_[(oldest_ + count_) % kGraphWindow] = value;
            ++count_;
        }
        sum_ += value;
    }

  private:
    std::array<int, kGraphWindow> values_{};
    int count_ = 0;
    int oldest_ = 0;
    int sum_ = 0;
};

}  // namespace

void GraphCells::Reset(int durationSeconds, int spanMinutes) {
    for (auto& axis : values) axis.fill(0);
    // A negative duration only zeroes the values.
    if (durationSeconds < 0) return;
    secondsPerCell = std::max(spanMinutes, 0);
    // spanMinutes is taken as the seconds per cell, e.g. 3600 s at 60 gives 60 cells, and 90 s at
    // 2 gives 45.
    count = secondsPerCell > 0 ? std::min(durationSeconds / secondsPerCell, kGraphCells) : 0;
}

void GraphCells::Accumulate(const std::uint8_t* samples, std::size_t length) {
    count = std::clamp(count, 0, kGraphCells);
    if (!samples || secondsPerCell <= 0) return;
    // The windows start empty on each call, so an axis's first sample only seeds its average.
    std::array<MovingWindow, kGraphAxes> windows;
    for (std::size_t offset = 0; offset + kGraphRecordBytes <= length;
         offset += kGraphRecordBytes) {
        const std::uint8_t* record = samples + offset;
        // E.g. 125000 ms at 5 seconds per cell falls in cell 25.
        const std::uint32_t cell =
            ReadU32(record) / 1000 / static_cast<std::uint32_t>(secondsPerCell);
        if (cell >= static_cast<std::uint32_t>(count)) break;
        for (int axis = 0; axis < kGraphAxes; ++axis) {
            const int value =
                std::clamp(ReadI16(record + 4 + 2 * axis), -kGraphRawLimit, kGraphRawLimit);
            std::int16_t& stored = values[axis][cell];
            if (!windows[axis].empty()) {
                const int deviation = value - windows[axis].Average();
                // The value is measured before it is appended, so only preceding samples form the
                // average. A tie keeps the earlier deviation.
                if (std::abs(deviation) > std::abs(int{stored}))
                    stored = static_cast<std::int16_t>(deviation);
            }
            windows[axis].Append(value);
        }
    }
}

void GraphCells::ToRows(int height) {
    for (auto& axis : values)
        for (int cell = 0; cell < count; ++cell) {
            const int value = std::clamp(int{axis[cell]}, -kGraphPeakLimit, kGraphPeakLimit);
            // With height 41, +150 maps to row 0, 0 to row 20 and -150 to row 40.
            axis[cell] = static_cast<std::int16_t>((kGraphPeakLimit - value) * (height - 1) /
                                                   (2 * kGraphPeakLimit));
        }
}

}  // namespace kx
