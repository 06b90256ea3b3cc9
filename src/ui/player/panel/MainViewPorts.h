#pragma once
// What the main view asks of the panels it routes play requests and card changes to. The file
// list, the player control panel and the timeline panel implement these; tests use recorders.
#include <cstdint>

namespace kx {

struct FileEntry;

class FileListPort {
  public:
    virtual ~FileListPort() = default;
    // Issues the play request for the next recording in time of the playing one's camera;
    // false when there is none.
    virtual bool PlayNext() = 0;
    virtual void ForgetPlayingRow() = 0;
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
    // Opens and plays an entry from start time wParam (HHMMSS, 0 from the start; bit 31 also
    // plays the rear partner). False when it cannot be opened.
    virtual bool Open(const FileEntry& entry, std::intptr_t wParam) = 0;
    // Stops the player and clears the panel; wParam as given with the request.
    virtual void StopAndClear(std::intptr_t wParam) = 0;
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
