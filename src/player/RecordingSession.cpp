#include "player/RecordingSession.h"

#include <algorithm>

#include "containers/AviReader.h"
#include "containers/Mp4File.h"
#include "library/FileEntry.h"
#include "player/AviSensorSink.h"
#include "player/AviSource.h"
#include "player/FrameRate.h"
#include "player/SourceChoice.h"
#include "sensors/GpsText.h"
#include "sensors/SensorFile.h"
#include "sensors/SensorSource.h"

namespace kx {
namespace {

// The two records ValidMP4 fills, released however the caller leaves.
struct Mp4Records {
    Mp4Records() {
        files[0].gpsLength = -1;
        files[0].accLength = -1;
    }
    ~Mp4Records() {
        ReleaseMP4(files[0]);
        ReleaseMP4(files[1]);
    }
    Mp4Records(const Mp4Records&) = delete;
    Mp4Records& operator=(const Mp4Records&) = delete;

    MP4FILE files[2]{};
};

// The duration of a playable MP4 (repaired in its file when damaged, which sets repaired), the
// listed one when known; 0 when it cannot be played.
int CheckedMp4Duration(const std::filesystem::path& path, int listed, std::string& vendorText,
                       bool& repaired) {
    Mp4Records mp4;
    const Mp4State state = OpenMP4(path, mp4.files, false, RepairMode::kInFile);
    vendorText = mp4.files[0].cprt.text;
    repaired = state == Mp4State::kRepaired;
    if (state != Mp4State::kPlayable && !repaired) return 0;
    return listed == 0 ? GetDurationSeconds(mp4.files[0]) : listed;
}

// The AVI reader checks the file (and rebuilds a missing index, which sets repaired); an entry
// listed without a length takes it from the main header, as the file list's probe does.
int CheckedAviDuration(const std::filesystem::path& path, int listed, bool& repaired) {
    AVIFILEINFO info;
    const int valid = ValidAVI(path, info);
    repaired = valid == 1 && info.repaired;
    if (valid != 1) return 0;
    return listed == 0 ? static_cast<int>(AviDurationSeconds(info.mainHeader)) : listed;
}

constexpr std::size_t kEndMarkerLength = 10;

bool EndMarkerAt(const std::uint8_t* buffer, std::size_t capacity, std::size_t at) {
    if (!buffer || at > capacity || capacity - at < kEndMarkerLength) return false;
    return std::all_of(buffer + at, buffer + at + kEndMarkerLength,
                       [](std::uint8_t b) { return b == 0xFF; });
}

// The embedded boxes of an MP4, read into rawGps and accelBox; the spans of the source point
// into the records' buffers.
SensorSource ReadEmbedded(const std::filesystem::path& path, Mp4Records& records,
                          std::span<std::uint8_t> rawGps, std::span<std::uint8_t> accelBox) {
    MP4FILE& mp4 = records.files[0];
    mp4.gpsBuffer = rawGps.data();
    mp4.gpsCapacity = rawGps.size();
    mp4.accBuffer = accelBox.data();
    mp4.accCapacity = accelBox.size();
    SensorSource source;
    if (ValidMP4(path, records.files, false) != 1) return source;
    source.startMs = mp4.sttm.startTime;
    if (mp4.gpsLength >= 0) {
        ByteSpan gps(rawGps.data(), static_cast<std::size_t>(mp4.gpsLength));
        if (mp4.newFormat)
            source.gpsRecords = gps;
        else
            source.gpsText = gps;
    }
    if (mp4.accLength >= 0) {
        // The records lie in the buffer the reader copied the "3gf " box into: the one it
        // points at last, unless a later "gps " box moved the pointer; the end marker of ten
        // 0xFF bytes behind them tells which.
        const auto at = static_cast<std::size_t>(mp4.accLength);
        const std::uint8_t* found = nullptr;
        if (EndMarkerAt(mp4.accBuffer, mp4.accCapacity, at))
            found = mp4.accBuffer;
        else if (EndMarkerAt(accelBox.data(), accelBox.size(), at))
            found = accelBox.data();
        if (found) source.accelRecords = ByteSpan(found, at);
    }
    return source;
}

int StartSecondOfDay(int hhmmss) {
    return hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
}

}  // namespace

RecordingSession::RecordingSession() : rawGps_(kRawGpsBufferSize), accel_(kAccelBufferSize) {}

RecordingSession::~RecordingSession() = default;

SessionOpening RecordingSession::Open(const FileEntry& entry, const SessionRequest& request) {
    Close();
    SessionOpening opening;
    opening.names = SplitRecordingName(entry);
    opening.avi = entry.scheme != 0;
    opening.target = request.target;
    const std::filesystem::path front = request.folder / entry.FileName();
    std::string vendorText;
    const int duration =
        opening.avi ? CheckedAviDuration(front, entry.duration, opening.repaired)
                    : CheckedMp4Duration(front, entry.duration, vendorText, opening.repaired);
    if (duration <= 0) return opening;

    opening.duration = duration;
    opening.durationFound = entry.duration == 0;
    opening.minutes = entry.duration == duration && entry.spanMinutes > 0 ? entry.spanMinutes
                                                                          : MinuteCount(duration);
    opening.startSecond = StartSecondOfDay(entry.time);
    opening.temperature = VendorTemperature(vendorText);

    startKey_ = GpsStartKey(entry.time);
    avi_ = opening.avi;
    parking_ = opening.names.parking;
    minutes_ = opening.minutes;
    front_ = front;
    opening.accel = LoadSensors(front, opening.names);
    if (!avi_ && request.withRear) {
        opening.partnerName = PartnerName(opening.names);
        rear_ = request.folder / (opening.partnerName + "." + std::string(entry.Extension()));
    }
    opening.ok = true;
    return opening;
}

std::optional<AccelDelivery> RecordingSession::LoadSensors(const std::filesystem::path& front,
                                                           const RecordingNames& names) {
    if (avi_) return std::nullopt;  // the AVI streams arrive when the player walks the file
    SensorRecording recording;
    recording.parking = names.parking;
    recording.startKey = startKey_;
    const std::filesystem::path stem = front.parent_path() / names.stem;
    recording.gpsSidecar = std::filesystem::path(stem.string() + ".gps");
    recording.accelSidecar = std::filesystem::path(stem.string() + ".3gf");

    std::vector<std::uint8_t> accelBox(kAccelBufferSize, 0);
    Mp4Records records;
    const SensorSource source = ReadEmbedded(front, records, rawGps_, accelBox);
    {
        std::lock_guard lock(gpsLock_);
        GpsTextParser parser(gps_);
        const GpsLoadResult gps = LoadGpsTrack(gps_, parser, source, recording, rawGps_);
        mapSample_.parked = gps.parked;
    }
    const AccelBlock block = LoadAccel(source, recording, accel_);
    // Embedded records lie in the box buffer, which goes with this call: they are kept in the
    // acceleration buffer instead, where the sidecar's already are.
    if (block.data.empty())
        return AccelDelivery{block.data.data() ? accel_.data() : nullptr, block.length};
    const std::size_t size = std::min(block.data.size(), accel_.size());
    if (block.data.data() != accel_.data()) std::copy_n(block.data.data(), size, accel_.data());
    return AccelDelivery{accel_.data(), static_cast<std::int64_t>(size)};
}

std::unique_ptr<IndexSource> RecordingSession::MakeSource(bool showRear) {
    if (!IsOpen()) return nullptr;
    // The AVI reader fills the raw buffers anew.
    rawGps_[0] = 0;
    accel_[0] = 0;
    aviSensors_.reset();
    if (!avi_) return MakeIndexSource(front_, rear_, showRear);
    auto source = std::make_unique<AviSource>(front_, showRear);
    aviSensors_ = std::make_unique<AviSensorSink>(rawGps_, accel_);
    AviSource* avi = source.get();
    source->onGpsChunk = [this](const std::uint8_t* data, std::size_t size) {
        aviSensors_->AddGps(data, size);
    };
    source->onSensorChunk = [this, avi](const std::uint8_t* data, std::size_t size) {
        int rate = 0;
        const AVIFILEINFO& info = avi->info();
        for (std::size_t i = 0; i < info.streamCount && i < info.streamHeaders.size(); ++i) {
            const AviStreamHeader& header = info.streamHeaders[i];
            if (IsFourCC(header.fccType, "vids")) {
                rate = AviFrameRate(header.rate, header.scale);
                break;
            }
        }
        return aviSensors_->AddAccel(data, size, rate);
    };
    return source;
}

void RecordingSession::Close() {
    aviSensors_.reset();
    startKey_ = -1;
    avi_ = false;
    parking_ = false;
    front_.clear();
    rear_.clear();
    std::lock_guard lock(gpsLock_);
    gps_.ClearGps();
    mapSample_.parked = false;
}

AccelDelivery RecordingSession::DeliverAviSensors(std::size_t accelBytes) {
    if (!parking_ && aviSensors_) {
        std::lock_guard lock(gpsLock_);
        aviSensors_->ParseGps(gps_, startKey_);
    }
    accelBytes = std::min(accelBytes, accel_.size());
    return AccelDelivery{accel_.data(), static_cast<std::int64_t>(accelBytes)};
}

bool RecordingSession::ShowFixAt(
    std::int64_t positionMs, const std::function<void(const GPS_NODE&, const MapSample&)>& show) {
    std::lock_guard lock(gpsLock_);
    const GPS_NODE* fix = gps_.FindGps(GpsKeyForPosition(positionMs, startKey_));
    if (!fix) return false;
    const GpsDegrees degrees = GpsToDegree(*fix);
    mapSample_.latitude = degrees.latitude;
    mapSample_.longitude = degrees.longitude;
    mapSample_.speed = fix->speed;
    mapSample_.fixValid = true;
    show(*fix, mapSample_);
    return true;
}

std::size_t RecordingSession::FixCount() const {
    std::lock_guard lock(gpsLock_);
    return gps_.size();
}

}  // namespace kx
