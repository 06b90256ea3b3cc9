#pragma once
// The sensitivity dialog's recordings: one earlier-layout MP4 walked by its sample records
// into the front channel only, without sound. Started is reported once the whole index is
// there, with the time of its last entry; a read error ends the recording where it happened.
#include <filesystem>
#include <functional>

#include "player/IndexSource.h"
#include "player/Mp4RecordSource.h"

namespace kx {

class SenRecordSource : public IndexSource {
  public:
    // createPresenter gives the opened channel its presenter in Prepare (may be empty).
    SenRecordSource(std::filesystem::path path, Mp4Layout layout,
                    std::function<bool(VideoChannel&)> createPresenter);

    bool Prepare(IndexFeed& feed) override;
    bool Walk(IndexFeed& feed) override;

  private:
    std::filesystem::path path_;
    Mp4Layout layout_;
    std::function<bool(VideoChannel&)> createPresenter_;
};

}  // namespace kx
