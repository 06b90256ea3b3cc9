#pragma once
// One recording opened for playing: the file checked (an MP4 repaired when damaged, an AVI's
// index rebuilt when missing), its duration, the sensor data from the file or its sidecars, the
// rear partner, the GPS track and the acceleration records, and the index source the player
// plays it from. The control panel shows what it finds; nothing here knows a window.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "player/IndexSource.h"
#include "player/RecordingOpen.h"
#include "sensors/GpsTrack.h"
#include "sensors/MapSample.h"

namespace kx {

class AviSensorSink;
struct FileEntry;

// What the caller wants opened beside the entry.
struct SessionRequest {
    std::filesystem::path folder;  // the record folder holding the entry's file
    bool withRear = false;         // also play the rear partner (MP4 only)
    StartTarget target;            // where playing begins, and what the timeline shows
};

// The acceleration records for the graph: the records and their length in bytes (-1: none to
// process). The bytes stay valid until the session makes its source or opens again.
struct AccelDelivery {
    const std::uint8_t* data = nullptr;
    std::int64_t length = -1;
};

// What opening found; with ok false the recording cannot be played and nothing else is set.
struct SessionOpening {
    bool ok = false;
    RecordingNames names;
    bool avi = false;
    int duration = 0;                // seconds
    int minutes = 1;                 // minutes it spans on the timeline
    bool durationFound = false;      // the entry was listed without a duration
    bool repaired = false;           // the file was damaged and this opening repaired it
    int startSecond = 0;             // second of the day at which it starts
    StartTarget target;              // as requested
    std::string partnerName;         // the rear partner's name; empty without one
    std::optional<int> temperature;  // the camera temperature in the vendor text
    // MP4: the acceleration records for the graph now; AVI: none, they arrive with the walk.
    std::optional<AccelDelivery> accel;

    bool HasRear() const { return !partnerName.empty(); }
};

class RecordingSession {
  public:
    RecordingSession();
    ~RecordingSession();
    RecordingSession(const RecordingSession&) = delete;
    RecordingSession& operator=(const RecordingSession&) = delete;

    // Closes what was open, then checks and reads the entry's file.
    SessionOpening Open(const FileEntry& entry, const SessionRequest& request);
    // The source the player plays the opened recording from (with the rear partner when one
    // was found); null when it cannot be played. showRear: the rear picture is wanted at all.
    // An AVI's GPS and G-sensor streams are caught while the player walks its index.
    std::unique_ptr<IndexSource> MakeSource(bool showRear);
    // Forgets the recording and its tracks. Stop the player of a made source first.
    void Close();
    bool IsOpen() const { return startKey_ >= 0; }

    // AVI, once the player started: parses the caught GPS sentences into the track (not for
    // parking) and gives the first accelBytes of the acceleration records.
    AccelDelivery DeliverAviSensors(std::size_t accelBytes);

    // Calls show with the fix at a play position and the map sample it makes, holding the
    // track's lock; false when no fix is there.
    bool ShowFixAt(std::int64_t positionMs,
                   const std::function<void(const GPS_NODE&, const MapSample&)>& show);

    int minutes() const { return minutes_; }
    std::size_t FixCount() const;

  private:
    std::optional<AccelDelivery> LoadSensors(const std::filesystem::path& front,
                                             const RecordingNames& names);

    std::int32_t startKey_ = -1;
    bool avi_ = false;
    bool parking_ = false;
    int minutes_ = 1;
    std::filesystem::path front_;
    std::filesystem::path rear_;

    mutable std::mutex gpsLock_;
    GpsTrack gps_;
    MapSample mapSample_;
    std::vector<std::uint8_t> rawGps_;
    std::vector<std::uint8_t> accel_;
    // AVI: the reader thread fills the raw buffers through this until the player has started.
    std::unique_ptr<AviSensorSink> aviSensors_;
};

}  // namespace kx
