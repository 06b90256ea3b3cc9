/*
 * Forwards one channel's video entries to the feed, holding each key frame back until decoderDelay
 * entries follow it so they reach the index as one key group. Non-key entries with nothing held
 * are passed on singly, and Finish flushes the held group and pads the end.
 */
#include "player/KeyGroupAppender.h"

#include <algorithm>

namespace kx {

void KeyGroupAppender::AppendHeld() {
    if (held_.empty()) return;
    feed_.AppendVideo(camera_, held_, true);
    held_.clear();
}

void KeyGroupAppender::Add(const SAMPLE_ENTRY& entry, int decoderDelay) {
    if (entry.key) {
        AppendHeld();
        seenKey_ = true;
        held_.push_back(entry);
    } else if (!seenKey_) {
        return;
    } else if (!held_.empty()) {
        held_.push_back(entry);
    } else {
        feed_.AppendVideo(camera_, std::span(&entry, 1), false);
    }
    last_ = entry;
    // With decoderDelay 2, a key frame and two entries are held; the third push makes size 3, and
    // the group goes out. With delay 0 or less, a key frame is appended alone at once.
    if (held_.size() > static_cast<std::size_t>(decoderDelay)) AppendHeld();
}

void KeyGroupAppender::Finish(int decoderDelay) {
    AppendHeld();
    if (!seenKey_) return;
    std::vector<SAMPLE_ENTRY> tail(static_cast<std::size_t>(std::max(decoderDelay, 0)), last_);
    if (!tail.empty()) feed_.AppendVideo(camera_, tail, false);
}

}  // namespace kx
