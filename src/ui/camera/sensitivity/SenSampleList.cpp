/*
 * Fills the sample list from records inside a recording or from a sidecar file, then hands the
 * samples out as playback moves on. Each public method takes the mutex, and AppendLocked is the
 * common step that expects it held and enforces the cap. TakeDue and SeekTo share one cursor, so
 * each sample is shown once unless a seek moves the cursor back.
 */
#include "ui/camera/sensitivity/SenSampleList.h"

#include <cstdio>

#include "platform/AtomicFile.h"
#include "platform/Trace.h"
#include "sensors/Rec3GF.h"

namespace kx {

void SenSampleList::AppendLocked(std::span<const std::uint8_t> record) {
    // Once the cap is reached, further records are dropped silently.
    if (samples_.size() >= kMaxAccelSamples) return;
    // Callers pass exactly kRec3GFSize bytes, and first<kRec3GFSize> needs at least that many.
    Rec3GF read = ReadRec3GF(record.first<kRec3GFSize>());
    AccelSample sample;
    // The record time is narrowed to 32 bits of milliseconds.
    sample.time = static_cast<std::uint32_t>(read.time);
    sample.axis[0] = read.x;
    sample.axis[1] = read.y;
    sample.axis[2] = read.z;
    samples_.push_back(sample);
}

void SenSampleList::AppendRecords(std::span<const std::uint8_t> data) {
    std::lock_guard lock(mutex_);
    // Only whole records are read. With 10-byte records, 25 bytes give two samples and the last 5
    // bytes are ignored.
    for (std::size_t at = 0; at + kRec3GFSize <= data.size(); at += kRec3GFSize)
        AppendLocked(data.subspan(at, kRec3GFSize));
}

bool SenSampleList::AppendSidecar(const std::filesystem::path& path) {
    UniqueFile file = OpenFile(path, "rb");
    if (!file) {
        Trace("CSenDispDlg::Set3GF", __LINE__, "%s file open failed\n", path.c_str());
        return false;
    }
    // The file is opened before the lock is taken, so a failed open does not hold the mutex.
    std::lock_guard lock(mutex_);
    std::uint8_t record[kRec3GFSize];
    // Checking the cap here stops reading the file, rather than reading on and dropping each
    // record.
    while (samples_.size() < kMaxAccelSamples &&
           std::fread(record, 1, sizeof record, file.get()) == sizeof record)
        AppendLocked(record);
    return true;
}

void SenSampleList::Clear() {
    std::lock_guard lock(mutex_);
    samples_.clear();
    // shrink_to_fit frees storage that may hold up to 360000 samples.
    samples_.shrink_to_fit();
    cursor_ = 0;
}

void SenSampleList::TakeDue(std::int64_t positionMs,
                            const std::function<void(const AccelSample&)>& show) {
    std::lock_guard lock(mutex_);
    // The loop stops at the first sample that is not yet due. A sample stored out of time order
    // therefore holds back every sample behind it until its own time passes.
    while (cursor_ < samples_.size() && samples_[cursor_].time <= positionMs)
        show(samples_[cursor_++]);
}

void SenSampleList::SeekTo(std::int64_t timeMs) {
    std::lock_guard lock(mutex_);
    cursor_ = 0;
    while (cursor_ < samples_.size() && samples_[cursor_].time < timeMs) ++cursor_;
}

std::size_t SenSampleList::size() const {
    std::lock_guard lock(mutex_);
    return samples_.size();
}

std::size_t SenSampleList::cursor() const {
    std::lock_guard lock(mutex_);
    return cursor_;
}

std::vector<AccelSample> SenSampleList::samples() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock.
    return samples_;
}

}  // namespace kx
