#pragma once
// What the timeline panel asks of the panels beside it: the file list (its rows, the day map's
// minute levels, the date filter and playing a chosen row) and the player
// control panel (seeking inside the playing recording). The real panels implement these; the
// timeline does nothing where a port is absent.
#include <cstdint>
#include <span>

namespace kx {

struct DayEntry;
struct FileEntry;

class TimelineFileList {
  public:
    virtual ~TimelineFileList() = default;
    // The listed rows in list order (newest first) and the playing row (-1 = none).
    virtual std::span<FileEntry* const> ListedRows() const = 0;
    virtual int PlayingRow() const = 0;
    // Works out the minute levels of one hour of a day of the list's day map.
    virtual void FillMinutes(DayEntry& day, int hour) = 0;
    // Makes the row the playing row, stops and clears the current playback, scrolls the row
    // into view, raises the wait indicator and issues the play request with start time hhmmss.
    virtual void PlayRow(int row, std::int32_t hhmmss) = 0;
    // Narrows the list to one date (yyyymmdd), 0 = all dates.
    virtual void SetDateFilter(std::int32_t date) = 0;
};

class TimelinePlayer {
  public:
    virtual ~TimelinePlayer() = default;
    // Seeks the playing recording to seconds from its start (or replaces a pending start
    // offset while it is still loading).
    virtual void SeekTo(int seconds) = 0;
};

}  // namespace kx
