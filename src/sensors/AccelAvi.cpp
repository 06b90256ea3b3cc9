/*
 * Turns accelerometer chunks into fixed-size Rec3GF records written one after another into the
 * caller's buffer. Each chunk's first 12 bytes are read as three little-endian floats and scaled
 * to 16-bit axes, and each record gets a time made up from the chunk count and the frame rate.
 */
#include "sensors/AccelAvi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/ByteOrder.h"
#include "sensors/Rec3GF.h"

namespace kx {
namespace {

constexpr std::size_t kAxesBytes = 12;

float LittleEndianFloat(const std::uint8_t* p) {
    std::uint32_t bits = Le32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

std::int16_t AxisFromReading(float reading) {
    // The reading is scaled by 128 and truncated toward zero, so 1.5 gives 192 and -0.9 gives
    // -115. NaN gives 0, and values beyond the int16 range clamp, so 300.0 (38400) gives 32767.
    double scaled = std::trunc(static_cast<double>(reading) * 128.0);
    if (std::isnan(scaled)) return 0;
    scaled = std::clamp<double>(scaled, std::numeric_limits<std::int16_t>::min(),
                                std::numeric_limits<std::int16_t>::max());
    return static_cast<std::int16_t>(scaled);
}

AviAccelConverter::AviAccelConverter(std::span<std::uint8_t> buffer, int frameRate)
    : buffer_(buffer), frameRate_(std::max(frameRate, 1)) {}

bool AviAccelConverter::AddChunk(std::span<const std::uint8_t> payload) {
    // A chunk too short for three axes is skipped but still counts as success; false comes back
    // only when the buffer has no room for another record.
    if (payload.size() < kAxesBytes) return true;
    if (buffer_.size() - written_ < kRec3GFSize) return false;
    std::uint32_t k = chunkCount_++;
    Rec3GF record;
    // At frame rate 10, record 0 takes nextSecond_ and records 1 to 19 each add 1000 / 10 / 2 = 50
    // ms. Record 20 then takes the next whole second.
    if (k % (2u * static_cast<std::uint32_t>(frameRate_)) == 0) {
        record.time = nextSecond_;
        nextSecond_ += 1000;
    } else {
        record.time = lastTime_ + 1000 / frameRate_ / 2;
    }
    lastTime_ = record.time;
    record.x = AxisFromReading(LittleEndianFloat(payload.data()));
    record.y = AxisFromReading(LittleEndianFloat(payload.data() + 4));
    record.z = AxisFromReading(LittleEndianFloat(payload.data() + 8));
    WriteRec3GF(record, buffer_.subspan(written_).first<kRec3GFSize>());
    written_ += kRec3GFSize;
    return true;
}

}  // namespace kx
