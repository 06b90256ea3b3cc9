#pragma once
// The sample a play thread has taken from a channel's index to show next. Taking moves the
// channel's cursor past it; giving it back (on a pause) moves the cursor back, so the same
// sample is taken again when playing resumes.
#include <cstddef>

namespace kx {

class VideoChannel;

struct TakenSample {
    bool taken = false;
    std::size_t entry = 0;
};

// Takes the channel's next indexed sample (with keyFramesOnly the next key frame). False when
// the reader has not indexed it yet. The caller holds the index mutex.
bool TakeNextSample(VideoChannel& channel, TakenSample& sample, bool keyFramesOnly = false);
// Puts a taken sample back; nothing when none is taken. The caller holds the index mutex.
void GiveBackSample(VideoChannel& channel, TakenSample& sample);

}  // namespace kx
