// The sensitivity dialog's one-channel player on the engine's channel and index, without a
// window: what it posts, its pause handshake, its seek and its grown entry table.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "camera/advanced/SenFixture.h"
#include "demo/DemoEncoder.h"
#include "demo/DemoRecording.h"
#include "player/SenPlayer.h"
#include "support/RecordingMsgTarget.h"

namespace kx::test {
namespace {

using namespace std::chrono_literals;

// The owner outlives the player, whose threads post to it until it stops.
struct Player {
    RecordingMsgTarget owner;
    SampleIndex index;
    VideoChannel channel{0, index};
    SenPlayer player{channel};

    bool Start(const std::filesystem::path& path) {
        Mp4Layout layout;
        if (Mp4Kind(path, layout) != 1) return false;
        return player.StartPlay(path, layout, &owner, {});
    }
};

TEST(SenPlayer, IndexesThenPlaysAtItsTimeToTheEnd) {
    SenFolder folder;
    // 10 pictures, 200 ms apart.
    const auto path = folder.Record("20240102_030405_NF", Lasting(2));
    Player p;
    ASSERT_TRUE(p.Start(path));
    ASSERT_TRUE(p.owner.WaitFor(PlayCode::Started, 1800, 10s));
    ASSERT_TRUE(p.owner.WaitFor(PlayCode::EndedOrRearFailed, 0, 20s));
    EXPECT_TRUE(p.player.paused());
    std::vector<std::intptr_t> positions = p.owner.Values(PlayCode::Position);
    EXPECT_EQ(positions,
              (std::vector<std::intptr_t>{0, 200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800}));
    // Paced by the wall clock: the last picture came no sooner than its time after the first.
    std::vector<PostedMsg> messages = p.owner.messages();
    std::chrono::steady_clock::time_point first{}, last{};
    for (const PostedMsg& m : messages) {
        if (m.wParam != static_cast<std::intptr_t>(PlayCode::Position)) continue;
        if (first == std::chrono::steady_clock::time_point{}) first = m.at;
        last = m.at;
    }
    EXPECT_GE(last - first, 1790ms);
    EXPECT_EQ(p.owner.Values(PlayCode::EndedOrRearFailed).size(), 1u);
    p.player.StopPlay();
    EXPECT_EQ(p.index.size(), 0u);
}

TEST(SenPlayer, PauseHandshakeAndSeekShowingTheKeyFramePicture) {
    SenFolder folder;
    // Key frames every second.
    const auto path = folder.Record("20240102_030405_NF", Lasting(4));
    Player p;
    ASSERT_TRUE(p.Start(path));
    ASSERT_TRUE(p.owner.WaitFor(PlayCode::Position, 400, 10s));
    p.player.Pause();
    const std::size_t shown = p.owner.Values(PlayCode::Position).size();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(p.owner.Values(PlayCode::Position).size(), shown);
    EXPECT_TRUE(p.player.paused());

    p.owner.Clear();
    p.player.Seek(2700);
    // The picture of the key frame at 2 s is shown and reported, and the player stays paused.
    EXPECT_EQ(p.owner.Values(PlayCode::Position), (std::vector<std::intptr_t>{2000}));
    EXPECT_EQ(p.channel.ShownTime(), 2000);
    EXPECT_NE(p.channel.frame()->data[0], nullptr);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(p.owner.Values(PlayCode::Position).size(), 1u);

    // Playing again goes on from there to the end.
    p.player.Play();
    ASSERT_TRUE(p.owner.WaitFor(PlayCode::EndedOrRearFailed, 0, 20s));
    std::vector<std::intptr_t> positions = p.owner.Values(PlayCode::Position);
    EXPECT_EQ(positions.back(), 3800);
    for (std::intptr_t position : positions) EXPECT_GE(position, 2000);
}

TEST(SenPlayer, SeekWhilePlayingRestartsTheClockAtTheKeyFrame) {
    SenFolder folder;
    const auto path = folder.Record("20240102_030405_NF", Lasting(4));
    Player p;
    ASSERT_TRUE(p.Start(path));
    ASSERT_TRUE(p.owner.WaitFor(PlayCode::Position, 2400, 20s));
    p.owner.Clear();
    p.player.Seek(1500);
    ASSERT_TRUE(p.owner.WaitFor(PlayCode::Position, 1000, 10s));
    EXPECT_EQ(p.owner.Values(PlayCode::Position).front(), 1000);
    EXPECT_FALSE(p.player.paused());
}

TEST(SenPlayer, LongRecordingsGrowTheTable) {
    // More pictures than the table's first capacity: one tiny key picture repeated.
    demo::PatternSpec pattern;
    pattern.width = 32;
    pattern.height = 18;
    pattern.frames = 1;
    pattern.keyInterval = 1;
    std::string error;
    std::optional<demo::EncodedVideo> one = demo::EncodePattern(pattern, error);
    ASSERT_TRUE(one) << error;
    constexpr std::size_t kPictures = 5700;
    static_assert(kPictures > kVideoIndexCapacity);
    demo::EncodedVideo video = *one;
    video.samples.assign(kPictures, one->samples[0]);
    video.keys.assign(kPictures, true);
    video.timesMs.clear();
    for (std::size_t i = 0; i < kPictures; ++i) video.timesMs.push_back(std::uint32_t(i * 33));
    SenFolder folder;
    const auto path = folder.path() / "20240102_030405_NF.mp4";
    demo::RecordingSpec spec;
    spec.video = &video;
    ASSERT_TRUE(demo::WriteRecording(path, spec, error)) << error;

    Player p;
    ASSERT_TRUE(p.Start(path));
    ASSERT_TRUE(p.owner.WaitFor(PlayCode::Started, (kPictures - 1) * 33, 30s));
    EXPECT_GE(p.index.size(), kPictures);
    EXPECT_EQ(p.index[kPictures - 1].time, static_cast<std::int32_t>((kPictures - 1) * 33));
}

TEST(SenPlayer, ReadErrorEndsTheRecordingOnce) {
    SenFolder folder;
    const auto path = folder.Record("20240102_030405_NF", Lasting(2));
    Mp4Layout layout;
    ASSERT_EQ(Mp4Kind(path, layout), 1);
    // The card lost the file's tail after it was opened.
    std::filesystem::resize_file(path,
                                 layout.mediaStart + (layout.mediaEnd - layout.mediaStart) / 2);
    Player p;
    ASSERT_TRUE(p.player.StartPlay(path, layout, &p.owner, {}));
    ASSERT_TRUE(p.owner.WaitFor(PlayCode::EndedOrRearFailed, -1, 10s));
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(p.owner.Values(PlayCode::EndedOrRearFailed), (std::vector<std::intptr_t>{-1}));
    EXPECT_TRUE(p.owner.Values(PlayCode::Started).empty());
}

TEST(SenPlayer, RefusesWhatItCannotOpen) {
    SenFolder folder;
    Player p;
    Mp4Layout layout;
    EXPECT_FALSE(p.player.StartPlay(folder.path() / "missing.mp4", layout, &p.owner, {}));
    const auto path = folder.Record("20240102_030405_NF");
    ASSERT_EQ(Mp4Kind(path, layout), 1);
    layout.codecId = 0;
    layout.videoConfig.assign(4, 0xFF);
    layout.width = -1;
    EXPECT_FALSE(p.player.StartPlay(path, layout, &p.owner, {}));
    EXPECT_FALSE(p.player.running());
}

}  // namespace
}  // namespace kx::test
