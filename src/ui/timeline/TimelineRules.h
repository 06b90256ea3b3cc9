#pragma once
// The timeline panel's arithmetic, apart from the windows: the minute window of the playing
// recording, the timeline's width in the panel, and choosing a listed recording by time.
#include <cstdint>
#include <optional>
#include <span>

namespace kx {

struct FileEntry;

// The clickable minutes of the playing recording as hhmm values: the first whole minute it
// covers and the minute of its end. offset is the seconds from its start to the first minute.
struct MinuteWindow {
    int first = -1;  // -1: no whole minute of the recording can be chosen
    int last = -1;
    int offset = 0;
    // The same minutes counted from midnight of the recording's day (past 1439 after midnight).
    int firstDayMinute = -1;
    int lastDayMinute = -1;
    bool empty() const { return first < 0; }
};

// start is hhmmss, duration in seconds.
MinuteWindow ComputeMinuteWindow(std::int32_t start, int duration);

// Seconds from the recording's start to the start of minute hhmm of the day dayOffset days
// after the recording's day, when that minute lies in the window.
std::optional<int> SecondsToWindowMinute(const MinuteWindow& window, int dayOffset, int hhmm);

// hhmm plus minutes, carried into the next hour and from 2359 to 0000.
int AddMinutes(int hhmm, int minutes);

// The timeline's width in a panel of width panelWidth at display scale s: what is left beside
// the calendar, made a whole number of 60-pixel blocks with an even count.
int TimelineWidth(int panelWidth, int s);

// The row of rows (in list order, newest first) that plays the moment date/hhmmss, searching
// from row `from`. hhmmss comes back measured from the chosen row's day (240000 more when the
// row started the day before). row -1: nothing listed at or after the moment.
struct TimeChoice {
    int row = -1;
    std::int32_t hhmmss = 0;
};
TimeChoice ChooseRowByTime(std::span<FileEntry* const> rows, std::int32_t date, std::int32_t hhmmss,
                           int from);

}  // namespace kx
