// How a source's video entries reach the player through its feed: a key frame only together
// with the entries its decoding needs, announced as a group the "WAIT" state counts.
#include "player/KeyGroupAppender.h"

#include <gtest/gtest.h>

#include <vector>

#include "player/AudioPlayback.h"
#include "player/VideoChannel.h"

namespace kx {
namespace {

struct Append {
    Camera camera;
    std::vector<std::int32_t> times;
    bool keyGroup;
    bool operator==(const Append&) const = default;
};

// Records the video appends; the rest of the feed is never used by the appender.
class RecordingFeed : public IndexFeed {
  public:
    VideoChannel& Channel(Camera camera) override {
        return camera == Camera::kFront ? front_ : rear_;
    }
    AudioPlayback& Sound() override { return sound_; }
    UniqueFile OpenPacketFile() override { return nullptr; }
    void SetRearPresent(bool) override {}
    bool rearPresent() const override { return true; }
    void AllowKeyFramesOnly(bool) override {}
    int startOffsetSeconds() const override { return 0; }
    void StartSound() override {}
    void AppendVideo(Camera camera, std::span<const SAMPLE_ENTRY> entries, bool keyGroup) override {
        Append append{camera, {}, keyGroup};
        for (const SAMPLE_ENTRY& entry : entries) append.times.push_back(entry.time);
        appends.push_back(append);
    }
    void AppendAudio(const SAMPLE_ENTRY&) override {}
    void Report(PlayCode, std::intptr_t) override {}
    bool keepRunning() const override { return true; }

    std::vector<Append> appends;

  private:
    SampleIndex frontIndex_, rearIndex_;
    VideoChannel front_{0, frontIndex_}, rear_{1, rearIndex_};
    SilentWaveOut device_{true};
    AudioPlayback sound_{device_};
};

SAMPLE_ENTRY Picture(std::int32_t time, bool key) {
    return {100, time, static_cast<std::uint8_t>(key), 0};
}

TEST(KeyGroupAppender, KeyFramesArriveWithTheirDecoderDelayAsOneGroup) {
    RecordingFeed feed;
    KeyGroupAppender appender(feed, Camera::kRear);
    constexpr int kDelay = 2;
    for (auto [time, key] : {std::pair{0, false},
                             {10, true},
                             {20, false},
                             {30, false},
                             {40, false},
                             {50, true},
                             {60, false}})
        appender.Add(Picture(time, key), kDelay);
    appender.Finish(kDelay);

    EXPECT_TRUE(appender.seenKeyFrame());
    EXPECT_EQ(appender.lastTime(), 60);
    // The picture before the first key frame is dropped; the tail repeats the last entry so
    // that decoding to the end drains the decoder.
    const std::vector<Append> expected{{Camera::kRear, {10, 20, 30}, true},
                                       {Camera::kRear, {40}, false},
                                       {Camera::kRear, {50, 60}, true},
                                       {Camera::kRear, {60, 60}, false}};
    EXPECT_EQ(feed.appends, expected);
}

TEST(KeyGroupAppender, WithoutAKeyFrameNothingReachesTheIndex) {
    RecordingFeed feed;
    KeyGroupAppender appender(feed, Camera::kFront);
    for (std::int32_t time : {0, 10, 20}) appender.Add(Picture(time, false), 1);
    appender.Finish(1);
    EXPECT_FALSE(appender.seenKeyFrame());
    EXPECT_TRUE(feed.appends.empty());
}

}  // namespace
}  // namespace kx
