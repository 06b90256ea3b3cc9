#pragma once
// What an index source sees of the player it feeds: the channels and the sound to open, and
// the calls that hand over the indexed samples. The player keeps its indexes and the mutex
// that guards them to itself; a source never locks anything of the player's.
#include <cstdint>
#include <span>

#include "platform/AtomicFile.h"
#include "platform/Msg.h"
#include "player/SampleIndex.h"

namespace kx {

class AudioPlayback;
class VideoChannel;

enum class Camera { kFront = 0, kRear = 1 };

class IndexFeed {
  public:
    virtual ~IndexFeed() = default;

    // Setting up (Prepare on the user-interface thread, Connect on the reader thread).
    // The channel to open: its file, its decoder, its frame rate and offsets.
    virtual VideoChannel& Channel(Camera camera) = 0;
    // The sound to open (a decoder or PCM).
    virtual AudioPlayback& Sound() = 0;
    // The packet file of recordings that FFmpeg demultiplexes; null when there is none.
    virtual UniqueFile OpenPacketFile() = 0;
    virtual void SetRearPresent(bool present) = 0;
    virtual bool rearPresent() const = 0;
    // Front and rear run at different rates: above normal speed only key frames are shown.
    virtual void AllowKeyFramesOnly(bool allowed) = 0;
    // Where playing starts, in seconds from the beginning of the recording.
    virtual int startOffsetSeconds() const = 0;
    // The sound is open and its samples follow: it starts unless playing starts later on.
    virtual void StartSound() = 0;

    // Walking (the reader thread).
    // Appends video entries to a channel's index; keyGroup: they are a key frame with the
    // entries its decoding needs, so a picture can now be shown from it.
    virtual void AppendVideo(Camera camera, std::span<const SAMPLE_ENTRY> entries,
                             bool keyGroup) = 0;
    virtual void AppendAudio(const SAMPLE_ENTRY& entry) = 0;
    // Tells the owner (duration known, started, cannot play ...).
    virtual void Report(PlayCode code, std::intptr_t value) = 0;
    // False once the player stops: the walk ends.
    virtual bool keepRunning() const = 0;
};

}  // namespace kx
