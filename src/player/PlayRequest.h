#pragma once
// What the main view is asked to do with playback: play a listed recording (with its rear
// partner or not, from a start time of the day), restart the playing one, go on with the next
// one of its camera (after an end, or after a recording the player found it cannot play),
// close, or pause. Requests travel by value: a play request holds a copy of
// the entry with its list links cleared, so one that waits in a queue never reaches into a list
// that changed meanwhile; the receiver looks the entry up again by its file name.
#include <cstdint>

#include "library/FileEntry.h"

namespace kx {

// How a recording starts playing.
struct PlayOptions {
    bool withRear = false;       // its rear partner plays as well
    std::int32_t startTime = 0;  // hhmmss of the day to begin at (a timeline choice); 0: start
    // Play next chose it, not the user: when it cannot be played it is skipped without a
    // message box, and a stop since Play next asked for it means it does not play at all.
    bool continuing = false;

    bool operator==(const PlayOptions&) const = default;
};

struct PlayRequest {
    enum class Kind {
        Play,        // open entry with options
        Restart,     // the playing recording again from its beginning
        Next,        // the playing recording ended: the next of its camera, or stop
        Unplayable,  // the player cannot play the opened recording: skip to the next, or stop
        Close,       // stop and clear playback
        Pause,       // pause when playing
    };

    Kind kind = Kind::Next;
    FileEntry entry;                // Play: a copy of the listed entry, links cleared
    PlayOptions options;            // Play
    bool forgetPlayingRow = false;  // Close: the file list forgets its playing row as well

    static PlayRequest Play(const FileEntry& listed, PlayOptions options) {
        PlayRequest request = Of(Kind::Play);
        request.entry = listed;
        request.entry.next = nullptr;
        request.entry.previous = nullptr;
        request.options = options;
        return request;
    }
    static PlayRequest Restart() { return Of(Kind::Restart); }
    static PlayRequest Next() { return Of(Kind::Next); }
    static PlayRequest Unplayable() { return Of(Kind::Unplayable); }
    static PlayRequest Close(bool forgetPlayingRow) {
        PlayRequest request = Of(Kind::Close);
        request.forgetPlayingRow = forgetPlayingRow;
        return request;
    }
    static PlayRequest Pause() { return Of(Kind::Pause); }

  private:
    static PlayRequest Of(Kind kind) {
        PlayRequest request;
        request.kind = kind;
        return request;
    }
};

}  // namespace kx
