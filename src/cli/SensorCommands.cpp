/*
 * Implements gps and accel. Both first call OpenRecording, which requires a regular file named
 * like a recording, derives the sensor recording from that name and reads the embedded sensor
 * data. gps loads the fixes into a GpsTrack. It then prints either the single fix at a play
 * position or the whole track as JSON lines, GPX, KML or CSV. accel decodes the acceleration block
 * into records and prints one JSON line per record. Both fail with status 1 when the data they
 * need is absent or stdout cannot be flushed.
 */
#include "cli/SensorCommands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include "cli/Json.h"
#include "library/RecordingName.h"
#include "player/EmbeddedSensors.h"
#include "sensors/GpsText.h"
#include "sensors/GpsTrack.h"
#include "sensors/Rec3GF.h"
#include "sensors/SensorFile.h"
#include "sensors/SensorRecordingName.h"
#include "sensors/SensorSource.h"
#include "sensors/TrackExport.h"

namespace kx::cli {
namespace {

// storage is filled by the same call that yields source, and it is kept beside source in one
// object for as long as the recording is used.
struct OpenedRecording {
    std::filesystem::path file;
    NamedRecording name;
    SensorRecording recording;
    SensorSource source;
    EmbeddedSensorStorage storage;
};

// Checks FILE and gathers what the player would know when opening it: its name, and the
// sensor data embedded in it (an MP4 without any uses its sidecars). An exit status on error.
std::optional<int> OpenRecording(const std::string& path, OpenedRecording& opened) {
    opened.file = path;
    std::error_code error;
    if (!std::filesystem::is_regular_file(opened.file, error))
        return Failure("cannot open " + path);
    std::optional<NamedRecording> name = NameRecording(opened.file);
    if (!name) return Failure(path + " is not named like a recording (yyyymmdd_hhmmss...)");
    opened.name = *name;
    opened.recording = SensorRecordingOf(opened.name);
    std::string reason;
    std::optional<SensorSource> source =
        ReadEmbeddedSensors(opened.file, opened.name.scheme == kSchemeAvi, opened.storage, reason);
    if (!source) return Failure(reason);
    opened.source = std::move(*source);
    return std::nullopt;
}

Json FixJson(const GPS_NODE& fix) {
    GpsDegrees degrees = GpsToDegree(fix);
    return {{"key", std::int64_t{fix.time}},        {"lat", JsonNumber(degrees.latitude)},
            {"lon", JsonNumber(degrees.longitude)}, {"speed", JsonNumber(fix.speed)},
            {"latNmea", JsonNumber(fix.latitude)},  {"lonNmea", JsonNumber(fix.longitude)}};
}

struct GpsOptions {
    std::string file;
    std::string format = "json";
    std::optional<std::int64_t> at;
};

int RunGps(const GpsOptions& options) {
    const std::string& format = options.format;
    const std::optional<std::int64_t>& at = options.at;
    // The format check comes before the file is opened, so a usage error wins over a missing file.
    if (at && format != "json") return UsageError("--at prints json only");

    OpenedRecording opened;
    if (std::optional<int> status = OpenRecording(options.file, opened)) return *status;

    GpsTrack track;
    GpsTextParser parser(track);
    std::vector<std::uint8_t> rawGpsBuffer(kRawGpsBufferSize);
    const std::int32_t startKey = opened.recording.startKey;
    LoadGpsTrack(track, parser, opened.source, opened.recording, rawGpsBuffer);
    // A null head means no fix was loaded, from embedded data or sidecars.
    if (!track.head()) return Failure(options.file + ": no GPS data");

    if (at) {
        // The play position in ms is turned into a GPS key relative to the recording's start key.
        // When no fix is found, {"fix": null} is printed and the status is still 0.
        const GPS_NODE* fix = track.FindGps(GpsKeyForPosition(*at, startKey));
        PrintJson(fix ? FixJson(*fix) : Json{{"fix", nullptr}});
        return 0;
    }
    std::vector<TrackPoint> points = TrackPoints(track);
    std::string name = opened.file.stem().string();
    std::string out;
    if (format == "gpx") {
        out = TrackToGpx(points, opened.name.date, name);
    } else if (format == "kml") {
        out = TrackToKml(points, opened.name.date, name);
    } else if (format == "csv") {
        out = TrackToCsv(points, opened.name.date);
    } else {
        std::vector<const GPS_NODE*> fixes;
        // The fixes are collected as pointers and stable-sorted by time for printing, so equal
        // keys keep their list order while the track itself is not reordered.
        for (const GPS_NODE* fix = track.head(); fix; fix = fix->next) fixes.push_back(fix);
        std::stable_sort(fixes.begin(), fixes.end(),
                         [](const GPS_NODE* a, const GPS_NODE* b) { return a->time < b->time; });
        for (const GPS_NODE* fix : fixes) {
            out += JsonText(FixJson(*fix));
            out += '\n';
        }
    }
    // The whole text is written in one call. The fflush result decides the exit status.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : Failure("cannot write the output");
}

int RunAccel(const std::string& path) {
    OpenedRecording opened;
    if (std::optional<int> status = OpenRecording(path, opened)) return *status;

    std::vector<std::uint8_t> accelBuffer(kAccelBufferSize);
    AccelBlock block = LoadAccel(opened.source, opened.recording, accelBuffer);
    // A negative block length means no acceleration block was found, which leads to an empty
    // record list and the failure below.
    const std::vector<Rec3GF> records =
        block.length < 0 ? std::vector<Rec3GF>{} : ReadRecords3GF(block.data);
    if (records.empty()) return Failure(path + ": no acceleration data");
    for (const Rec3GF& record : records) {
        PrintJson({{"t", std::int64_t{record.time}},
                   {"x", int{record.x}},
                   {"y", int{record.y}},
                   {"z", int{record.z}}});
    }
    return std::fflush(stdout) == 0 ? 0 : Failure("cannot write the output");
}

}  // namespace

void AddSensorCommands(CommandLine& line) {
    auto gps = std::make_shared<GpsOptions>();
    CLI::App* command = line.Add(line.root(), "gps", "Print the GPS track of a recording",
                                 [gps] { return RunGps(*gps); });
    command->add_option("FILE", gps->file, "the recording")->required();
    command->footer(
        "key: 1/100 s since midnight of the camera's clock; lat, lon: decimal degrees; latNmea, "
        "lonNmea: ddmm.mmmm, negative south and west; speed: knots. A recording without GPS "
        "data is a failure (status 1).");
    command->add_option("--format", gps->format, "json (default), gpx, kml or csv")
        ->check(CLI::IsMember({"json", "gpx", "kml", "csv"}));
    // --at accepts any non-negative 64-bit position in milliseconds.
    AddWhole(*command, "--at", gps->at, std::int64_t{0}, std::numeric_limits<std::int64_t>::max(),
             "print only the fix shown at this play position (milliseconds)");

    auto accel = std::make_shared<std::string>();
    command = line.Add(line.root(), "accel", "Print the acceleration records of a recording",
                       [accel] { return RunAccel(*accel); });
    command->add_option("FILE", *accel, "the recording")->required();
    command->footer(
        "t: milliseconds from the recording's start; x, y, z: the sensor reading times 128, within "
        "-250..250. A "
        "recording without acceleration data is a failure (status 1).");
}

}  // namespace kx::cli
