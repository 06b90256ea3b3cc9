#pragma once
// The sensitivity dialog's small player: one recording of the earlier layout in one channel,
// at normal speed, without sound. It is the synchronised player with the front channel only,
// fed by a SenRecordSource; the owner hears about it only through posted play messages:
//   0 (PlayCode::Started)           the index is complete; value = time of its last entry
//   1 (PlayCode::EndedOrRearFailed) value 0 played to the end, -1 the file could not be read
//   2 (PlayCode::Position)          value = time of the picture shown
//   4 (PlayCode::CannotPlay)        the recording holds no picture that can be decoded
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/Msg.h"
#include "player/Mp4RecordSource.h"
#include "player/SampleIndex.h"
#include "player/SyncPlayer.h"
#include "player/VideoChannel.h"

namespace kx {

class SenPlayer {
  public:
    explicit SenPlayer(VideoChannel& channel);
    ~SenPlayer();
    SenPlayer(const SenPlayer&) = delete;
    SenPlayer& operator=(const SenPlayer&) = delete;

    // Opens the file and the decoder of the layout's video track, lets createPresenter give
    // the channel its presenter (on the calling thread; may be empty), then starts both
    // threads, playing. owner receives the play messages until StopPlay. False: nothing runs.
    bool StartPlay(const std::filesystem::path& path, const Mp4Layout& layout, MsgTarget* owner,
                   const std::function<bool(VideoChannel&)>& createPresenter);
    // Ends both threads, closes the decoder and the file and forgets the index.
    void StopPlay();
    // Playing again from the picture shown.
    void Play();
    // The pause handshake: the play thread gives back a sample it took but did not show and
    // acknowledges; the picture shown is then drawn again.
    void Pause();
    // Moves to the last key frame at or before timeMs. Paused: decodes up to its picture,
    // shows it and posts its time; playing: the play thread restarts its clock there.
    void Seek(std::int32_t timeMs);

    bool running() const { return player_ && player_->running(); }
    bool paused() const { return player_ && player_->paused(); }
    VideoChannel& channel() { return channel_; }

  private:
    // A sound device that is never opened: these recordings play without sound.
    class NoSound : public WaveOut {
      public:
        bool Open(const WaveFormat&, DoneCallback) override { return false; }
        bool Write(const std::uint8_t*, std::size_t) override { return false; }
        void Pause() override {}
        void Reset() override {}
        void Close() override {}
    };

    VideoChannel& channel_;
    // The rear channel and the sound index the synchronised player needs; they stay empty.
    SampleIndex unusedRearIndex_;
    VideoChannel unusedRear_{1, unusedRearIndex_};
    SampleIndex unusedAudioIndex_;
    NoSound noSound_;
    std::unique_ptr<SyncPlayer> player_;  // one for each recording played, told its owner
};

}  // namespace kx
