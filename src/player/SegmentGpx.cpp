/*
 * Writes the GPS fixes of one play-time range of a recording as a GPX file. The recording's name
 * gives its scheme, date and start key. The embedded sensor data is read and parsed into a track,
 * and only the fixes whose keys fall between the keys of the two positions are kept. The text goes
 * through an atomic output that replaces target only on Commit.
 */
#include "player/SegmentGpx.h"

#include <optional>
#include <vector>

#include "library/RecordingName.h"
#include "platform/AtomicFile.h"
#include "platform/PositionedIo.h"
#include "player/EmbeddedSensors.h"
#include "sensors/GpsText.h"
#include "sensors/GpsTrack.h"
#include "sensors/SensorFile.h"
#include "sensors/SensorRecordingName.h"
#include "sensors/TrackExport.h"

namespace kx {

SegmentGpxResult WriteSegmentGpx(const std::filesystem::path& recording, std::int64_t fromMs,
                                 std::int64_t toMs, const std::filesystem::path& target) {
    SegmentGpxResult result;
    std::optional<NamedRecording> name = NameRecording(recording);
    if (!name) {
        result.error = recording.string() + " is not named like a recording";
        return result;
    }
    EmbeddedSensorStorage storage;
    std::optional<SensorSource> source =
        ReadEmbeddedSensors(recording, name->scheme == kSchemeAvi, storage, result.error);
    // Status stays kFailed; result.error was handed to the read to say why.
    if (!source) return result;

    const SensorRecording sensors = SensorRecordingOf(*name);
    GpsTrack track;
    GpsTextParser parser(track);
    std::vector<std::uint8_t> rawGpsBuffer(kRawGpsBufferSize);
    LoadGpsTrack(track, parser, *source, sensors, rawGpsBuffer);

    const std::int32_t firstKey = GpsKeyForPosition(fromMs, sensors.startKey);
    const std::int32_t lastKey = GpsKeyForPosition(toMs, sensors.startKey);
    std::vector<TrackPoint> points;
    for (const TrackPoint& point : TrackPoints(track))
        if (point.key >= firstKey && point.key <= lastKey) points.push_back(point);
    if (points.empty()) {
        result.status = SegmentGpxStatus::kNoFixes;
        return result;
    }

    const std::string gpx = TrackToGpx(points, name->date, target.stem().string());
    AtomicOutput output;
    if (!output.Begin(target, recording)) {
        result.error = output.error();
        return result;
    }
    // The whole text is written at offset 0 of the output's file.
    if (!WriteAllAt(output.fd(), gpx.data(), gpx.size(), 0)) {
        result.error = "cannot write " + target.string();
        return result;  // the temporary file goes with output
    }
    if (!output.Commit()) {
        result.error = output.error();
        return result;
    }
    result.status = SegmentGpxStatus::kWritten;
    result.points = points.size();
    return result;
}

}  // namespace kx
