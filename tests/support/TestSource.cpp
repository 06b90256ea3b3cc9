/*
 * Plays a prepared front TestVideo, and an optional rear one, into an IndexFeed as a file source
 * would. Prepare opens the channels and sets rearOpened_, which Walk then uses to decide whether
 * to feed the rear at all. Walk feeds both cameras' sample entries index by index through a
 * KeyGroupAppender each and reports the start and duration codes.
 */
#include "support/TestSource.h"

#include "player/FrameRate.h"
#include "player/KeyGroupAppender.h"
#include "player/VideoChannel.h"

namespace kx::test {

TestSource::TestSource(std::filesystem::path front, TestVideo frontVideo,
                       std::filesystem::path rear, TestVideo rearVideo)
    : frontPath_(std::move(front)),
      rearPath_(std::move(rear)),
      front_(std::move(frontVideo)),
      rear_(std::move(rearVideo)) {}

bool TestSource::Prepare(IndexFeed& feed) {
    VideoChannel& front = feed.Channel(Camera::kFront);
    if (!front.SetPlay(frontPath_, true) ||
        !front.OpenVCodec(kCodecAvc1, front_.width, front_.height, nullptr, 0))
        return false;
    front.SetFrameRate(front_.fps);
    // An empty rear path means a front-only source; rearOpened_ is then left as it is.
    if (!rearPath_.empty()) {
        VideoChannel& rear = feed.Channel(Camera::kRear);
        rearOpened_ = rear.SetPlay(rearPath_, true) &&
                      rear.OpenVCodec(kCodecAvc1, rear_.width, rear_.height, nullptr, 0);
        if (rearOpened_) {
            rear.SetFrameRate(rear_.fps);
            RepeatLengths repeat = RepeatLengthsFor(front_.fps, rear_.fps);
            front.SetRepeatLength(repeat.front);
            rear.SetRepeatLength(repeat.rear);
            // Cameras with different frame rates are limited to key frames.
            feed.AllowKeyFramesOnly(front_.fps != rear_.fps);
        } else {
            // A rear that fails to open is reported, but Prepare still succeeds with the front
            // alone.
            feed.Report(PlayCode::EndedOrRearFailed, 1);
        }
    }
    feed.SetRearPresent(rearOpened_);
    return true;
}

bool TestSource::Walk(IndexFeed& feed) {
    VideoChannel& frontChannel = feed.Channel(Camera::kFront);
    VideoChannel& rearChannel = feed.Channel(Camera::kRear);
    KeyGroupAppender front(feed, Camera::kFront);
    KeyGroupAppender rear(feed, Camera::kRear);
    std::size_t count = std::max(front_.entries.size(), rear_.entries.size());
    bool started = false;
    for (std::size_t i = 0; i < count && feed.keepRunning(); ++i) {
        // beforeEntry lets a test act before each index, for example to stop the feed mid-walk.
        if (beforeEntry) beforeEntry(i);
        if (i < front_.entries.size()) {
            const SAMPLE_ENTRY& entry = front_.entries[i];
            front.Add(entry, frontChannel.decoderDelay());
            // Each front key frame reports its time as the known duration, and only the first one
            // also reports Started.
            if (entry.key) feed.Report(PlayCode::DurationKnown, entry.time);
            if (entry.key && !started) {
                feed.Report(PlayCode::Started, 0);
                started = true;
            }
        }
        if (rearOpened_ && i < rear_.entries.size())
            rear.Add(rear_.entries[i], rearChannel.decoderDelay());
    }
    // Finish flushes each camera's last open group; the final duration is the front's last time.
    front.Finish(frontChannel.decoderDelay());
    if (rearOpened_) rear.Finish(rearChannel.decoderDelay());
    feed.Report(PlayCode::DurationKnown, front.lastTime());
    return true;
}

}  // namespace kx::test
