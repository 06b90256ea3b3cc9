#pragma once
// What the main view asks of the panels it routes play requests and card changes to. The file
// list, the player control panel and the timeline panel implement these; tests use recorders.
#include <string>
#include <vector>

#include "player/PlayRequest.h"

namespace kx {

class FileListPort {
  public:
    virtual ~FileListPort() = default;
    // Issues the play request for the next recording in time of the playing one's camera;
    // false when there is none.
    virtual bool PlayNext() = 0;
    virtual void ForgetPlayingRow() = 0;
    // The listed entry of the same file as a request's copy; null once it is no longer listed.
    virtual FileEntry* FindListed(const FileEntry& copy) = 0;
    // Scans the record folder again (after a card change).
    virtual void Rescan() = 0;
};

class PlayerPort {
  public:
    virtual ~PlayerPort() = default;
    // 0 while a recording is prepared (kept after it ends), other values otherwise.
    virtual int PlayerMode() const = 0;
    virtual bool HasRecording() const = 0;
    virtual bool ShowsPlaying() const = 0;
    // Opens and plays a listed entry as the request's options say. False when it cannot be
    // opened; the user is told so unless Play next chose it (options.continuing).
    virtual bool Open(const FileEntry& entry, PlayOptions options) = 0;
    // Tells the user in one message which recordings Play next skipped as unplayable.
    virtual void TellSkipped(const std::vector<std::string>& names) = 0;
    // Stops the player and clears the panel.
    virtual void StopAndClear() = 0;
    // Play/pause as the panel's button does it.
    virtual void TogglePlay() = 0;
    virtual void SeekToStart() = 0;
    virtual void Step(bool backward) = 0;
};

class TimelinePort {
  public:
    virtual ~TimelinePort() = default;
    virtual void Clear() = 0;
};

}  // namespace kx
