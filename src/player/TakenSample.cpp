/*
 * Moves a channel's sample cursor past each sample taken, and back onto it when a taken sample is
 * given back.
 */
#include "player/TakenSample.h"

#include "player/VideoChannel.h"

namespace kx {

bool TakeNextSample(VideoChannel& channel, TakenSample& sample, bool keyFramesOnly) {
    const SampleIndex& index = channel.index();
    std::size_t next = channel.nextSample();
    if (keyFramesOnly) {
        while (next < index.size() && index[next].size > 0 && !index[next].key) ++next;
    }
    // An entry with no size has not been filled by the reader yet, so taking stops there.
    if (next >= index.size() || index[next].size <= 0) return false;
    sample = {true, next};
    channel.SetNextSample(next + 1);
    return true;
}

void GiveBackSample(VideoChannel& channel, TakenSample& sample) {
    if (!sample.taken) return;
    channel.SetNextSample(sample.entry);
    sample.taken = false;
}

}  // namespace kx
