#pragma once
// A recording read for export: its container, its length and its streams, read once and
// used for every export of it. Reading never writes the recording: a damaged MP4 is repaired in
// memory only to tell it from one that cannot be played, and is not exported; an AVI without
// its index is exported from an index rebuilt in memory.
#include <filesystem>

#include "containers/AviFormat.h"
#include "containers/Mp4File.h"

namespace kx {

class ExportSource {
  public:
    // Reads path as an AVI recording when avi, else as an MP4 recording.
    ExportSource(std::filesystem::path path, bool avi);
    ~ExportSource();
    ExportSource(const ExportSource&) = delete;
    ExportSource& operator=(const ExportSource&) = delete;

    const std::filesystem::path& path() const { return path_; }
    bool readable() const { return readable_; }
    // An MP4 that a repair would make playable: kxcard repair or opening it to play mends it.
    bool damaged() const { return damaged_; }
    bool isAvi() const { return avi_; }
    // Whole seconds of the recording; 0 when unreadable.
    int durationSeconds() const { return durationSeconds_; }
    // Video streams of an AVI recording (1 or 2); 1 for MP4.
    int videoStreamCount() const;

    MP4FILE (&movies())[2] { return movies_; }
    const AVIFILEINFO& aviInfo() const { return aviInfo_; }

  private:
    std::filesystem::path path_;
    bool avi_ = false;
    bool readable_ = false;
    bool damaged_ = false;
    int durationSeconds_ = 0;
    MP4FILE movies_[2];
    AVIFILEINFO aviInfo_;
};

}  // namespace kx
