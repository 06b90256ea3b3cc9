/*
 * Drives SyncPlayer with a short MP4 written by the ffmpeg tool, using presenters that draw
 * nothing and a silent wave output. It checks real-time pacing, speed changes, seeking, stepping,
 * the sound stopping and restarting, and the failure paths. ReaderGate records the player's
 * messages and can block the posting thread at a chosen DurationKnown message, so a test can make
 * the play thread catch up with the reader. Player builds a new player on each call, giving it a
 * step file, a packet file that is removed on release, a wait callback and an optional fast clock.
 * Two tests build their own player, one with a failing sound device and one with a read-only
 * packet file, and read the trace file.
 */
#include "player/SyncPlayer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "platform/Trace.h"
#include "player/CNullDraw.h"
#include "player/FfmpegSource.h"
#include "support/RecordingMsgTarget.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

// A later-layout MP4 (what FFmpeg writes): 3 s of 320x240 at 30 pictures per second, a key
// frame every second, AAC sound.
std::filesystem::path MakeRecording(const test::TempDir& dir, int seconds = 3) {
    // -g 30 puts a key frame every 30 pictures, which is 1 s at 30 per second. -bf 0 removes
    // B-frames, so decode order equals display order. -y overwrites an earlier file.
    auto path = dir / "later.mp4";
    auto result = test::RunProcess("/usr/bin/ffmpeg", {"-loglevel",
                                                       "error",
                                                       "-y",
                                                       "-f",
                                                       "lavfi",
                                                       "-i",
                                                       "testsrc=size=320x240:rate=30",
                                                       "-f",
                                                       "lavfi",
                                                       "-i",
                                                       "sine=frequency=440:sample_rate=48000",
                                                       "-t",
                                                       std::to_string(seconds),
                                                       "-c:v",
                                                       "libx264",
                                                       "-preset",
                                                       "ultrafast",
                                                       "-g",
                                                       "30",
                                                       "-bf",
                                                       "0",
                                                       "-pix_fmt",
                                                       "yuv420p",
                                                       "-c:a",
                                                       "aac",
                                                       "-b:a",
                                                       "64k",
                                                       path.string()});
    // EXPECT rather than ASSERT, because this helper returns a value. A failing ffmpeg still fails
    // the test.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return path;
}

// Records the player's messages; HoldAt(n) holds the reader back in its n-th duration message
// (one per key frame) until Release, so a test can make the play thread wait for the reader.
class ReaderGate : public test::RecordingMsgTarget {
  public:
    // Counts DurationKnown messages under the lock. When the count reaches holdAt_, the posting
    // thread blocks until Release, before the message is recorded. The count starts at 1, so a
    // holdAt_ of 0 never blocks.
    void Post(Msg msg, std::intptr_t wParam, std::intptr_t lParam) override {
        if (msg == Msg::PlayMessage &&
            wParam == static_cast<std::intptr_t>(PlayCode::DurationKnown)) {
            std::unique_lock lock(gateMutex_);
            if (++durations_ == holdAt_) opened_.wait(lock, [this] { return open_; });
        }
        RecordingMsgTarget::Post(msg, wParam, lParam);
    }
    // Sets the message number to block at and closes the gate. The count is not reset, so HoldAt
    // must come before the player starts.
    void HoldAt(int post) {
        std::lock_guard lock(gateMutex_);
        holdAt_ = post;
        open_ = false;
    }
    // open_ is set under the lock, so a waiter cannot miss it. The notify follows after the lock
    // is released.
    void Release() {
        {
            std::lock_guard lock(gateMutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

  private:
    std::mutex gateMutex_;
    std::condition_variable opened_;
    int durations_ = 0;
    int holdAt_ = 0;
    bool open_ = true;
};

class SyncPlayerTest : public testing::Test {
  protected:
    // Each call replaces player_ with a new player. The step-file callback keeps ownership in
    // stepFile_ and hands the player only the raw pointer.
    SyncPlayer& Player(bool fastClock = false) {
        PlayerEnvironment environment;
        environment.owner = &messages_;
        environment.wave = &wave_;
        environment.stepFile = [this](std::uint64_t) -> std::FILE* {
            stepFile_ = OpenFile(dir_ / "stepfile.dat", "wb+");
            return stepFile_.get();
        };
        environment.openPacketFile = [this] { return OpenFile(dir_ / "playfile.dat", "wb+"); };
        environment.releasePacketFile = [this] { std::filesystem::remove(dir_ / "playfile.dat"); };
        environment.createPresenter = [](VideoChannel& channel) {
            return channel.CreatePresenter(std::make_unique<CNullDraw>());
        };
        environment.showWait = [this](bool on) { waitShown_ = on; };
        environment.fastClock = fastClock;
        player_ = std::make_unique<SyncPlayer>(front_, rear_, audioIndex_, environment);
        return *player_;
    }
    // The static_cast is valid because createPresenter gives every channel a CNullDraw.
    CNullDraw& FrontDraw() { return static_cast<CNullDraw&>(*front_.display().draw); }

    test::TempDir dir_;
    SampleIndex frontIndex_, rearIndex_, audioIndex_;
    VideoChannel front_{0, frontIndex_}, rear_{1, rearIndex_};
    SilentWaveOut wave_;
    ReaderGate messages_;
    UniqueFile stepFile_;
    // Atomic, because the wait callback may run on a thread other than the test's.
    std::atomic<bool> waitShown_{false};
    std::unique_ptr<SyncPlayer> player_;
};

TEST_F(SyncPlayerTest, PlaysALaterLayoutFileToItsEndInRealTime) {
    auto path = MakeRecording(dir_);
    SyncPlayer& player = Player();
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(player.StartPlay(std::make_unique<FfmpegSource>(path), 0));
    ASSERT_TRUE(messages_.WaitFor(PlayCode::EndedOrRearFailed, 0, 10s));
    auto wall = std::chrono::steady_clock::now() - start;
    // Three seconds at 1x must take about 3 s of wall time. The window of 2600–4500 ms allows for
    // start-up and scheduling.
    EXPECT_GT(wall, 2600ms);
    EXPECT_LT(wall, 4500ms);
    EXPECT_TRUE(player.paused()) << "the player pauses itself at the end";
    EXPECT_GE(player.framesShown(0), 85);
    // At 48 kHz an AAC frame of 1024 samples lasts about 21 ms. That gives about 47 blocks a
    // second, or about 140 for 3 s.
    EXPECT_GT(player.audioBlocksQueued(), 100) << "about 47 AAC frames per second";

    // Started, prepared, and a position message per key frame, not per picture.
    EXPECT_TRUE(messages_.WaitFor(PlayCode::Started, 0, 0s));
    auto positions = messages_.Values(PlayCode::Position);
    // Three key frames, at 0, 1 and 2 s, give three position messages, with up to two more
    // allowed.
    EXPECT_GE(positions.size(), 3u);
    EXPECT_LE(positions.size(), 5u);
    auto all = messages_.messages();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const test::PostedMsg& m) {
        return m.msg == Msg::MenuCommand && m.lParam == kPlayerPrepared;
    }));
    player.StopPlay();
    // StopPlay releases the packet file, and the releasePacketFile callback deletes it.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "playfile.dat"));
}

// A slow card: the play thread catches up with the reader and waits (the sound stops); the
// reader then ends before enough groups arrive to end the wait, and the sound must come back.
TEST_F(SyncPlayerTest, TheSoundComesBackWhenTheReaderEndsDuringAWait) {
    auto path = MakeRecording(dir_);  // key frames at 0, 1 and 2 s
    // The third DurationKnown belongs to the key frame at 2 s. Blocking there leaves only the
    // first two seconds indexed.
    messages_.HoldAt(3);
    SyncPlayer& player = Player();
    ASSERT_TRUE(player.StartPlay(std::make_unique<FfmpegSource>(path), 0));
    // Polls for up to 500 × 10 ms = 5 s for the play thread to start waiting.
    for (int i = 0; i < 500 && !player.waiting(); ++i) std::this_thread::sleep_for(10ms);
    const bool waited = player.waiting();
    // The queued count is taken before Release, so the check below sees only what the last second
    // added.
    const int before = player.audioBlocksQueued();
    messages_.Release();
    ASSERT_TRUE(waited) << "the play thread caught up with the held reader";
    ASSERT_TRUE(messages_.WaitFor(PlayCode::EndedOrRearFailed, 0, 10s));
    // The last second has about 47 blocks, and 20 leaves a margin.
    EXPECT_GT(player.audioBlocksQueued(), before + 20) << "the last second has about 47 blocks";
    player.StopPlay();
}

TEST_F(SyncPlayerTest, FourTimesSpeedEndsInAQuarterOfTheTime) {
    auto path = MakeRecording(dir_, 4);
    SyncPlayer& player = Player();
    // According to this test's name, speed setting 3 plays at four times. Four seconds should then
    // take about 1 s, checked as 800–2000 ms.
    player.SetSpeed(3);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(player.StartPlay(std::make_unique<FfmpegSource>(path), 0));
    ASSERT_TRUE(messages_.WaitFor(PlayCode::EndedOrRearFailed, 0, 10s));
    auto wall = std::chrono::steady_clock::now() - start;
    EXPECT_LT(wall, 2000ms);
    EXPECT_GT(wall, 800ms);
    // Above 1x no sound block is queued at all.
    EXPECT_EQ(player.audioBlocksQueued(), 0) << "sound is only fed at 1x";
}

TEST_F(SyncPlayerTest, ASeekWhilePausedShowsTheKeyFrameAtOrBeforeTheTarget) {
    auto path = MakeRecording(dir_);
    SyncPlayer& player = Player();
    ASSERT_TRUE(player.StartPlay(std::make_unique<FfmpegSource>(path), 0));
    ASSERT_TRUE(messages_.WaitFor(PlayCode::Position, 0, 5s));
    player.Pause(true);
    // The reader indexes on its own thread, slowly under a loaded sanitizer build: the seek
    // needs the key frame at 2000 indexed, which the index's last time (after it) tells.
    const auto indexed = std::chrono::steady_clock::now() + 5s;
    // Waits until the reported index end lies past 2000 ms, so the key frame at 2000 is known
    // before the seek.
    for (;;) {
        const auto known = messages_.Values(PlayCode::DurationKnown);
        if (!known.empty() && known.back() > 2000) break;
        ASSERT_LT(std::chrono::steady_clock::now(), indexed) << "the reader never got past 2 s";
        std::this_thread::sleep_for(10ms);
    }
    // Clearing the messages leaves only the seek's own Position messages.
    messages_.Clear();
    int shownBefore = FrontDraw().draws();
    // Key frames lie at 0, 1000 and 2000 ms, so a seek to 2500 shows and reports 2000.
    player.Seek(2500);
    auto positions = messages_.Values(PlayCode::Position);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0], 2000);
    // More draws show that the paused seek put a picture on the front display.
    EXPECT_GT(FrontDraw().draws(), shownBefore);
    player.StopPlay();
}

TEST_F(SyncPlayerTest, SoundStopsAboveNormalSpeedAndRestartsAtIt) {
    auto path = MakeRecording(dir_);
    SyncPlayer& player = Player();
    ASSERT_TRUE(player.StartPlay(std::make_unique<FfmpegSource>(path), 0));
    ASSERT_TRUE(messages_.WaitFor(PlayCode::Position, 0, 5s));
    // Gives the sound time to open before the speed changes.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(wave_.isOpen());
    player.SetSpeed(2);
    // SetSpeed closes the device before it returns, so the check can follow at once.
    EXPECT_FALSE(wave_.isOpen()) << "1x -> 2x silences";
    int blocks = player.audioBlocksQueued();
    std::this_thread::sleep_for(200ms);
    // No blocks are added while the speed is 2x.
    EXPECT_EQ(player.audioBlocksQueued(), blocks);
    player.SetSpeed(1);
    EXPECT_TRUE(wave_.isOpen()) << "2x -> 1x restarts the sound";
    std::this_thread::sleep_for(200ms);
    EXPECT_GT(player.audioBlocksQueued(), blocks);
    player.StopPlay();
}

TEST_F(SyncPlayerTest, StepsWhilePausedPostTheShownTime) {
    auto path = MakeRecording(dir_);
    SyncPlayer& player = Player();
    ASSERT_TRUE(player.StartPlay(std::make_unique<FfmpegSource>(path), 0));
    // The player pauses itself at the end, so the seek and the steps below happen while paused.
    ASSERT_TRUE(messages_.WaitFor(PlayCode::EndedOrRearFailed, 0, 10s));
    player.Seek(1000);
    messages_.Clear();
    // At 30 pictures a second one step is 1000/30 ≈ 33.3 ms. Two steps forward from 1000 give 1033
    // and 1067, and one step back gives 1033 again.
    player.Step(false);
    player.Step(false);
    player.Step(true);
    auto positions = messages_.Values(PlayCode::Position);
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_NEAR(positions[0], 1033, 1);
    EXPECT_NEAR(positions[1], 1067, 1);
    EXPECT_NEAR(positions[2], 1033, 1);
    player.StopPlay();
}

TEST(SyncPlayerWithoutSound, PlaysSilentlyAndTracesTheDevice) {
    test::TempDir dir;
    auto path = MakeRecording(dir, 1);
    TraceStart(dir / "trace_sd.txt", "1.05");
    SampleIndex frontIndex, rearIndex, audioIndex;
    VideoChannel front(0, frontIndex), rear(1, rearIndex);
    // This device fails when it is opened, so the player must play on without sound.
    SilentWaveOut noDevice(false, /*failOpen=*/true);
    test::RecordingMsgTarget messages;
    PlayerEnvironment environment;
    environment.owner = &messages;
    environment.wave = &noDevice;
    environment.openPacketFile = [&] { return OpenFile(dir / "playfile.dat", "wb+"); };
    environment.createPresenter = [](VideoChannel& channel) {
        return channel.CreatePresenter(std::make_unique<CNullDraw>());
    };
    SyncPlayer player(front, rear, audioIndex, environment);
    ASSERT_TRUE(player.StartPlay(std::make_unique<FfmpegSource>(path), 0));
    EXPECT_TRUE(messages.WaitFor(PlayCode::EndedOrRearFailed, 0, 10s));
    // One second at 30 per second is 30 pictures, and 25 leaves slack.
    EXPECT_GE(player.framesShown(0), 25);
    EXPECT_EQ(player.audioBlocksQueued(), 0);
    player.StopPlay();
    // The failed open must leave its line in the trace file.
    EXPECT_NE(test::ReadFileBytes(dir / "trace_sd.txt")
                  .find(")] the sound output could not be opened for "),
              std::string::npos);
    TraceStart({}, "1.05");
}

// A packet that cannot be kept in the packet file (disk full, file refusing writes) ends the
// play with a trace line and the "cannot play" message, rather than leaving a gap.
TEST(SyncPlayerPacketFile, AFailingPacketFileIsTracedAndStopsThePlay) {
    test::TempDir dir;
    auto path = MakeRecording(dir, 1);
    TraceStart(dir / "trace_sd.txt", "1.05");
    // The file exists but is empty. It is then opened "rb", a read-only stream, so the first
    // packet write fails.
    test::WriteFileBytes(dir / "playfile.dat", "");
    SampleIndex frontIndex, rearIndex, audioIndex;
    VideoChannel front(0, frontIndex), rear(1, rearIndex);
    SilentWaveOut wave(true);
    test::RecordingMsgTarget messages;
    PlayerEnvironment environment;
    environment.owner = &messages;
    environment.wave = &wave;
    environment.openPacketFile = [&] { return OpenFile(dir / "playfile.dat", "rb"); };
    environment.createPresenter = [](VideoChannel& channel) {
        return channel.CreatePresenter(std::make_unique<CNullDraw>());
    };
    SyncPlayer player(front, rear, audioIndex, environment);
    ASSERT_TRUE(player.StartPlay(std::make_unique<FfmpegSource>(path), 0));
    // The failed write ends the play with CannotPlay, not with the normal end message.
    EXPECT_TRUE(messages.WaitFor(PlayCode::CannotPlay, 0, 5s));
    player.StopPlay();
    EXPECT_NE(test::ReadFileBytes(dir / "trace_sd.txt").find("packet file write failed at 0."),
              std::string::npos);
    TraceStart({}, "1.05");
}

TEST_F(SyncPlayerTest, AFileThatIsNoRecordingCannotBePlayed) {
    // The file is 4096 'x' bytes. FfmpegSource is accepted by StartPlay, and the failure arrives
    // later as CannotPlay.
    test::WriteFileBytes(dir_ / "broken.mp4", std::string(4096, 'x'));
    SyncPlayer& player = Player();
    ASSERT_TRUE(player.StartPlay(std::make_unique<FfmpegSource>(dir_ / "broken.mp4"), 0));
    EXPECT_TRUE(messages_.WaitFor(PlayCode::CannotPlay, 0, 5s));
    player.StopPlay();
}

}  // namespace
}  // namespace kx
