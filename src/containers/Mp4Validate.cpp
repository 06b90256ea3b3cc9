// OpenMP4: parse, test, and repair a damaged recording of the earlier layout, in its file or in
// memory.
#include <memory>

#include "containers/MediaFile.h"
#include "containers/Mp4File.h"
#include "containers/Mp4Repair.h"
#include "containers/OverlayFile.h"
#include "platform/Trace.h"

namespace kx {

namespace {

// Opens a recording and parses it into the two-record pair. When the first movie is not playable
// and uses the earlier layout, it is repaired, either in the file or in an overlay over a
// read-only file, and the repaired data is parsed again. CallerPresets holds the sensor lengths
// and buffers the caller placed in each record, because parsing overwrites the records. They are
// captured before the first parse and restored before the second.
struct CallerPresets {
    std::int32_t gpsLength, accLength;
    std::uint8_t *gpsBuffer, *accBuffer;
    std::size_t gpsCapacity, accCapacity;
};

CallerPresets PresetsOf(const MP4FILE& file) {
    return {file.gpsLength, file.accLength,   file.gpsBuffer,
            file.accBuffer, file.gpsCapacity, file.accCapacity};
}

// Forgets both records, keeping the caller's presets and sensor buffers for a fresh parse.
void ResetRecords(MP4FILE files[2], const CallerPresets presets[2]) {
    for (int i = 0; i < 2; ++i) {
        MP4FILE fresh{};
        fresh.gpsLength = presets[i].gpsLength;
        fresh.accLength = presets[i].accLength;
        fresh.gpsBuffer = presets[i].gpsBuffer;
        fresh.gpsCapacity = presets[i].gpsCapacity;
        fresh.accBuffer = presets[i].accBuffer;
        fresh.accCapacity = presets[i].accCapacity;
        // The old record is released before it is replaced; the buffers carry over only as
        // pointers in the fresh record.
        ReleaseMP4(files[i]);
        files[i] = std::move(fresh);
    }
}

}  // namespace

Mp4State OpenMP4(const std::filesystem::path& path, MP4FILE files[2], bool allowDuplicates,
                 RepairMode mode) {
    const CallerPresets presets[2] = {PresetsOf(files[0]), PresetsOf(files[1])};
    {
        auto file = DiskFile::Open(path, DiskFile::Mode::kRead);
        if (!file) return Mp4State::kUnplayable;
        if (file->Size() < 8) return Mp4State::kUnplayable;
        ParseMP4(*file, files, allowDuplicates);
    }
    if (IsMP4Playable(files[0])) return Mp4State::kPlayable;
    Trace("ValidMP4", __LINE__, "Invalid %s Recovery\n", path.c_str());
    // Records of the later layout are never repaired.
    if (files[0].newFormat) return Mp4State::kUnplayable;

    const bool inFile = mode == RepairMode::kInFile;
    auto disk = DiskFile::Open(path, inFile ? DiskFile::Mode::kUpdate : DiskFile::Mode::kRead);
    if (!disk) return Mp4State::kUnplayable;
    std::unique_ptr<OverlayFile> overlay;
    // Without in-file repair, RepairMP4 writes into an overlay over the read-only disk file.
    if (!inFile) overlay = std::make_unique<OverlayFile>(*disk);
    MediaFile& target = inFile ? static_cast<MediaFile&>(*disk) : *overlay;
    if (!RepairMP4(files[0], target, target.Size())) return Mp4State::kUnplayable;

    // Parse the repaired movie afresh, with the caller's presets and sensor buffers.
    ResetRecords(files, presets);
    ParseMP4(target, files, allowDuplicates);
    if (!IsMP4Playable(files[0])) return Mp4State::kUnplayable;
    // kRepaired means the file itself was changed. kDamaged means the movie plays only through the
    // overlay, which is destroyed when this call returns.
    return inFile ? Mp4State::kRepaired : Mp4State::kDamaged;
}

int ValidMP4(const std::filesystem::path& path, MP4FILE files[2], bool allowDuplicates) {
    const Mp4State state = OpenMP4(path, files, allowDuplicates, RepairMode::kInFile);
    // Always repairs in the file, and returns 1 when the movie plays either as found or after that
    // repair.
    return state == Mp4State::kPlayable || state == Mp4State::kRepaired ? 1 : 0;
}

}  // namespace kx
