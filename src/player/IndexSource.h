#pragma once
// Where a recording's samples come from: the camera's sample records in the MP4 media data,
// FFmpeg's demultiplexer for later-layout MP4 files, or the AVI index. A source reaches the
// player only through its IndexFeed.
#include <string>

#include "player/IndexFeed.h"

namespace kx {

class IndexSource {
  public:
    virtual ~IndexSource() = default;
    // On the user-interface thread: opens files and decoders. False: the recording cannot be
    // played.
    virtual bool Prepare(IndexFeed& feed) = 0;
    // On the reader thread, before the presenters: connects to the source (FFmpeg opens the
    // file here). False: the recording cannot be played.
    virtual bool Connect(IndexFeed&) { return true; }
    // On the reader thread: appends every sample to the indexes while the player runs. False
    // when the index was cut short by a fault the source has reported: the player then does
    // not report an end of its own when it plays up to the cut.
    virtual bool Walk(IndexFeed& feed) = 0;
    // Whether the player starts paused (AVI does, until the walk is done).
    virtual bool StartsPaused() const { return false; }
    // 0 own sample reading, 2 FFmpeg demultiplexing.
    virtual int PlayMode() const { return 1; }
    virtual void Release() {}
};

}  // namespace kx
