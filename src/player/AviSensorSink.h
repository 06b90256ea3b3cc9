#pragma once
// The GPS and G-sensor streams of an AVI recording, caught while the player's reader walks the
// file: the GPS sentences are packed into the raw GPS buffer and the G-sensor readings become
// acceleration records in the acceleration buffer, as the graph and the GPS track want them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace kx {

class AviAccelConverter;
class AviGpsSentenceList;
class GpsTrack;

class AviSensorSink {
  public:
    AviSensorSink(std::span<std::uint8_t> rawGps, std::span<std::uint8_t> accel);
    ~AviSensorSink();

    // On the reader thread, in stream order. frameRate: the front video's.
    void AddGps(const std::uint8_t* data, std::size_t size);
    std::size_t AddAccel(const std::uint8_t* data, std::size_t size, int frameRate);

    // After the walk: appends the fixes of the packed sentences; the number appended.
    std::size_t ParseGps(GpsTrack& track, std::int32_t startKey) const;

  private:
    std::span<std::uint8_t> rawGps_;
    std::span<std::uint8_t> accel_;
    std::unique_ptr<AviGpsSentenceList> gps_;
    std::unique_ptr<AviAccelConverter> accelConverter_;
};

}  // namespace kx
