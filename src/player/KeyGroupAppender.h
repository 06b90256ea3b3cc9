#pragma once
// Appends a channel's video entries so that a key frame never reaches the index without the
// entries the decoder needs after it: each key frame and the decoder-delay entries after it are
// held back and appended together. Entries before the first key frame are dropped (nothing can
// be decoded from them).
#include <functional>
#include <mutex>
#include <vector>

#include "player/SampleIndex.h"

namespace kx {

class SyncPlayer;

class KeyGroupAppender {
  public:
    // Appends under indexMutex; groupArrived (may be empty) hears of every group appended.
    KeyGroupAppender(SampleIndex& index, std::mutex& indexMutex,
                     std::function<void()> groupArrived = {})
        : index_(index), indexMutex_(indexMutex), groupArrived_(std::move(groupArrived)) {}
    // The synchronised player's index mutex; its "WAIT" state counts the groups.
    KeyGroupAppender(SampleIndex& index, SyncPlayer& player);

    void Add(const SAMPLE_ENTRY& entry, int decoderDelay);
    // The end of the walk: what is held back, then the last entry decoderDelay more times so
    // that decoding to the end drains the decoder.
    void Finish(int decoderDelay);
    bool seenKeyFrame() const { return seenKey_; }
    std::int32_t lastTime() const { return last_.time; }

  private:
    void AppendHeld();

    SampleIndex& index_;
    std::mutex& indexMutex_;
    std::function<void()> groupArrived_;
    std::vector<SAMPLE_ENTRY> held_;
    SAMPLE_ENTRY last_{};
    bool seenKey_ = false;
};

}  // namespace kx
