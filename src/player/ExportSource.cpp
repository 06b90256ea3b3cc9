/*
 * Opens a recording once for export and keeps what an export reads of it: the parsed AVI or MP4
 * state, whether it can be read or only repaired, and its length. Both readers repair in memory
 * only.
 */
#include "player/ExportSource.h"

#include "containers/AviReader.h"

namespace kx {

ExportSource::ExportSource(std::filesystem::path path, bool avi)
    : path_(std::move(path)), avi_(avi) {
    for (MP4FILE& movie : movies_) movie.gpsLength = movie.accLength = -1;
    if (avi_) {
        readable_ = ValidAVI(path_, aviInfo_, RepairMode::kInMemory) == 1;
        if (readable_) durationSeconds_ = static_cast<int>(AviDurationSeconds(aviInfo_.mainHeader));
    } else {
        const Mp4State state = OpenMP4(path_, movies_, true, RepairMode::kInMemory);
        readable_ = state == Mp4State::kPlayable;
        damaged_ = state == Mp4State::kDamaged;
        if (readable_) durationSeconds_ = GetDurationSeconds(movies_[0]);
    }
    // A negative length becomes 0, which makes every range fail RangeInside.
    if (durationSeconds_ < 0) durationSeconds_ = 0;
}

ExportSource::~ExportSource() {
    ReleaseMP4(movies_[0]);
    ReleaseMP4(movies_[1]);
}

int ExportSource::videoStreamCount() const {
    return avi_ ? static_cast<int>(aviInfo_.videoStreamCount) : 1;
}

}  // namespace kx
