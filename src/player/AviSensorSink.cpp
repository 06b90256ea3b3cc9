/*
 * Collects an AVI recording's GPS and G-sensor chunks into spans owned by the caller. GPS chunks
 * go to a sentence list over the raw GPS span. Acceleration chunks go to a converter over the
 * acceleration span, created on the first chunk with that chunk's frame rate.
 */
#include "player/AviSensorSink.h"

#include "sensors/AccelAvi.h"
#include "sensors/GpsAvi.h"

namespace kx {

AviSensorSink::AviSensorSink(std::span<std::uint8_t> rawGps, std::span<std::uint8_t> accel)
    : rawGps_(rawGps), accel_(accel), gps_(std::make_unique<AviGpsSentenceList>(rawGps)) {}

AviSensorSink::~AviSensorSink() = default;

void AviSensorSink::AddGps(const std::uint8_t* data, std::size_t size) {
    gps_->AddChunk({data, size});
}

std::size_t AviSensorSink::AddAccel(const std::uint8_t* data, std::size_t size, int frameRate) {
    // Later calls' frameRate is ignored; the first chunk's rate stays.
    if (!accelConverter_) accelConverter_ = std::make_unique<AviAccelConverter>(accel_, frameRate);
    accelConverter_->AddChunk({data, size});
    return accelConverter_->size();
}

std::size_t AviSensorSink::ParseGps(GpsTrack& track, std::int32_t startKey) const {
    if (gps_->empty()) return 0;
    // Only the filled prefix of the raw GPS span is parsed.
    return ParseGpsAvi(track, rawGps_.first(gps_->size()), startKey);
}

}  // namespace kx
