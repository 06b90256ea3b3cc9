#include "player/SenPlayer.h"

#include <system_error>

#include "platform/TickCount.h"
#include "platform/Trace.h"
#include "player/KeyGroupAppender.h"
#include "player/SampleRecords.h"

namespace kx {
namespace {

constexpr unsigned kIdleSleepMs = 100;
// A picture is shown when it is due within this many milliseconds.
constexpr std::int64_t kDueSlackMs = 3;
constexpr auto kPauseHandshakeTimeout = std::chrono::seconds(5);

}  // namespace

SenPlayer::SenPlayer(VideoChannel& channel) : channel_(channel) {}

SenPlayer::~SenPlayer() {
    StopPlay();
}

void SenPlayer::Post(PlayCode code, std::intptr_t value) {
    if (owner_) owner_->Post(Msg::PlayMessage, static_cast<std::intptr_t>(code), value);
}

bool SenPlayer::StartPlay(const std::filesystem::path& path, const Mp4Layout& layout,
                          MsgTarget* owner,
                          const std::function<bool(VideoChannel&)>& createPresenter) {
    StopPlay();
    if (layout.mediaEnd <= layout.mediaStart || !channel_.SetPlay(path, true)) return false;
    if (!channel_.OpenVCodec(layout.codecId, layout.width, layout.height, layout.videoConfig.data(),
                             static_cast<int>(layout.videoConfig.size())) ||
        (createPresenter && !createPresenter(channel_))) {
        channel_.StopPlay(true);
        return false;
    }
    channel_.SetFrameRate(layout.frameRate);
    channel_.SetBaseOffset(layout.mediaStart);
    layout_ = layout;
    owner_ = owner;
    paused_ = false;
    pauseRequest_ = false;
    indexComplete_ = false;
    resync_ = false;
    run_ = true;
    try {
        reader_ = std::thread([this] { ReaderThread(); });
    } catch (const std::system_error&) {
        Trace("CSenDisp::StartPlay", __LINE__, "StartPlay Create run_thread failed %s\n",
              path.c_str());
        StopPlay();
        return false;
    }
    try {
        player_ = std::thread([this] { PlayThread(); });
    } catch (const std::system_error&) {
        Trace("CSenDisp::StartPlay", __LINE__, "StartPlay Create play_thread failed %s\n",
              path.c_str());
        StopPlay();
        return false;
    }
    return true;
}

void SenPlayer::StopPlay() {
    run_ = false;
    if (reader_.joinable()) reader_.join();
    if (player_.joinable()) player_.join();
    channel_.StopPlay(true);
    owner_ = nullptr;
    paused_ = false;
    pauseRequest_ = false;
    indexComplete_ = false;
    resync_ = false;
}

void SenPlayer::ReaderThread() {
    KeyGroupAppender appender(channel_.index(), indexMutex_);
    std::uint32_t position = layout_.mediaStart;
    SampleRecordView record;
    RecordRead read = RecordRead::kEnd;
    while (run_ && (read = ReadSampleRecord(channel_, position, layout_.mediaEnd, record)) ==
                       RecordRead::kRecord) {
        position = record.next;
        if (record.type == layout_.videoTrack)
            appender.Add(SampleEntryOf(record), channel_.decoderDelay());
    }
    if (!run_) return;
    appender.Finish(channel_.decoderDelay());
    if (read == RecordRead::kReadError) {
        // The recording ends here; the play thread is not told that the index is complete,
        // so that the end is reported once.
        Trace("CSenDisp::ReadData", __LINE__, "Video Data Read Failed. %s\n",
              channel_.path().c_str());
        Post(PlayCode::EndedOrRearFailed, -1);
        return;
    }
    if (!appender.seenKeyFrame()) {
        Post(PlayCode::CannotPlay, 0);
        return;
    }
    Post(PlayCode::Started, appender.lastTime());
    indexComplete_ = true;
}

std::int32_t SenPlayer::ShowFirst(TakenSample& pending) {
    const SampleIndex& index = channel_.index();
    const int delay = channel_.decoderDelay();
    std::size_t entry = pending.entry;
    pending.taken = false;
    if (index.At(entry).key) {
        for (int i = 0; i < delay && entry + 1 < index.size(); ++i) channel_.DecodeEntry(entry++);
    }
    {
        // A seek that came meanwhile has positioned the channel already.
        std::lock_guard lock(indexMutex_);
        if (!resync_) channel_.SetNextSample(entry + 1);
    }
    if (channel_.DecodeEntry(entry)) channel_.DrawFrame(0, false);
    return index.At(entry >= static_cast<std::size_t>(delay) ? entry - delay : 0).time;
}

void SenPlayer::PlayThread() {
    TakenSample pending;
    bool clockForgotten = true;
    std::uint64_t startTick = 0;
    std::int32_t baseTime = 0;
    while (run_) {
        if (paused_) {
            if (pauseRequest_) {
                {
                    std::lock_guard lock(indexMutex_);
                    GiveBackSample(channel_, pending);
                }
                pauseRequest_ = false;
                clockForgotten = true;
                pauseAcknowledged_.Set();
            }
            SleepMs(kIdleSleepMs);
            continue;
        }
        bool ended = false;
        {
            std::lock_guard lock(indexMutex_);
            if (resync_) {
                // The position jumped: the sample taken belongs to the old one. This thread
                // owns the decoder while playing, so it flushes it.
                pending.taken = false;
                channel_.FlushDecoder();
                resync_ = false;
                clockForgotten = true;
            }
            if (!pending.taken) TakeNextSample(channel_, pending);
            ended =
                !pending.taken && indexComplete_ && channel_.nextSample() >= channel_.entryCount();
        }
        if (!pending.taken) {
            if (ended) {
                paused_ = true;
                Post(PlayCode::EndedOrRearFailed, 0);
            }
            clockForgotten = true;
            SleepMs(kIdleSleepMs);
            continue;
        }
        if (clockForgotten) {
            startTick = TickCount();
            baseTime = ShowFirst(pending);
            clockForgotten = false;
            Post(PlayCode::Position, baseTime);
            continue;
        }
        const SampleIndex& index = channel_.index();
        const int delay = channel_.decoderDelay();
        std::size_t entry = pending.entry;
        std::size_t pictureEntry = entry >= static_cast<std::size_t>(delay) ? entry - delay : 0;
        std::int32_t pictureTime = index.At(pictureEntry).time;
        std::int64_t due = static_cast<std::int64_t>(pictureTime) - baseTime - kDueSlackMs;
        if (due >= static_cast<std::int64_t>(TickCount() - startTick)) {
            SleepMs(1);
            continue;
        }
        pending.taken = false;
        if (channel_.DecodeEntry(entry)) channel_.DrawFrame(0, false);
        Post(PlayCode::Position, pictureTime);
    }
}

void SenPlayer::Play() {
    {
        std::lock_guard lock(indexMutex_);
        pauseRequest_ = false;
    }
    paused_ = false;
}

void SenPlayer::Pause() {
    pauseRequest_ = true;
    paused_ = true;
    if (player_.joinable() && !pauseAcknowledged_.Wait(kPauseHandshakeTimeout))
        Trace("CSenDisp::Pause", __LINE__, "pause not acknowledged %s\n", channel_.path().c_str());
    channel_.DrawFrame(0, true);
}

void SenPlayer::Seek(std::int32_t timeMs) {
    std::lock_guard lock(indexMutex_);
    if (!run_) return;
    if (!paused_) {
        channel_.SetNextSample(channel_.KeyEntryAt(timeMs));
        resync_ = true;
        return;
    }
    channel_.SeekKey(timeMs, false);
    if (channel_.DecodeToFrame()) channel_.DrawFrame(0, true);
    Post(PlayCode::Position, channel_.ShownTime());
}

}  // namespace kx
