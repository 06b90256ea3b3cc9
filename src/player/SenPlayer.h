#pragma once
// The sensitivity dialog's small player: one recording of the earlier layout in one channel,
// at normal speed, without sound. A reader thread walks the sample records into the channel's
// index while a play thread paces the pictures by the wall clock; the owner hears about it
// only through posted play messages:
//   0 (PlayCode::Started)           the index is complete; value = time of its last entry
//   1 (PlayCode::EndedOrRearFailed) value 0 played to the end, -1 the file could not be read
//   2 (PlayCode::Position)          value = time of the picture shown
//   4 (PlayCode::CannotPlay)        the recording holds no picture that can be decoded
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/AutoResetEvent.h"
#include "platform/Msg.h"
#include "player/Mp4RecordSource.h"
#include "player/TakenSample.h"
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

    bool running() const { return run_.load(); }
    bool paused() const { return paused_.load(); }
    bool indexComplete() const { return indexComplete_.load(); }
    VideoChannel& channel() { return channel_; }

  private:
    void ReaderThread();
    void PlayThread();
    void Post(PlayCode code, std::intptr_t value);
    // The first picture after a (re)start: from a key frame the decoder's delay is filled
    // first. Returns the time of the picture shown.
    std::int32_t ShowFirst(TakenSample& pending);

    VideoChannel& channel_;
    Mp4Layout layout_;
    MsgTarget* owner_ = nullptr;
    std::mutex indexMutex_;
    AutoResetEvent pauseAcknowledged_;
    std::thread reader_;
    std::thread player_;
    std::atomic<bool> run_{false};
    std::atomic<bool> paused_{false};
    std::atomic<bool> pauseRequest_{false};
    std::atomic<bool> indexComplete_{false};
    bool resync_ = false;  // guarded by indexMutex_
};

}  // namespace kx
