/*
 * Stateless arithmetic on hhmm and hhmmss integers and on lists of FileEntry: clock values as
 * minutes of the day, the playing recording's minute window and the lookup of a minute in it, the
 * timeline width, and picking a listed recording by time.
 */
#include "ui/timeline/TimelineRules.h"

#include <string_view>

#include "library/DayMap.h"
#include "library/FileEntry.h"
#include "library/RecordingName.h"

namespace kx {
namespace {

constexpr int kMinutesPerDay = 24 * 60;
constexpr int kTimelineMinimum = 120;
constexpr int kTimelineBlock = 60;

// E.g. 1407 gives 847.
int MinuteOfDay(int hhmm) {
    return hhmm / 100 * 60 + hhmm % 100;
}

bool StartsAtOrAfter(const FileEntry& entry, std::int32_t date, std::int32_t hhmmss) {
    return entry.date > date || (entry.date == date && entry.time >= hhmmss);
}

// The rear file at row whose front partner (same date and time, F where it has R) lies just
// before it.
bool IsFrontPartnerOf(const FileEntry& front, const FileEntry& rear) {
    // The names are aligned from the end: the character at the rear letter's distance from the end
    // must be 'F', and everything before it must match.
    std::optional<std::size_t> rearIndex = CameraLetterIndex(rear.name);
    if (!rearIndex || front.date != rear.date || front.time != rear.time) return false;
    const std::size_t fromEnd = rear.name.size() - *rearIndex;
    if (front.name.size() < fromEnd) return false;
    const std::size_t frontIndex = front.name.size() - fromEnd;
    return front.name[frontIndex] == 'F' && std::string_view(front.name).substr(0, frontIndex) ==
                                                std::string_view(rear.name).substr(0, *rearIndex);
}

}  // namespace

int AddMinutes(int hhmm, int minutes) {
    // The modulo wraps past midnight, and the correction handles negative totals, e.g. (2359, 2)
    // gives 0001 and (0000, -1) gives 2359.
    int total = (MinuteOfDay(hhmm) + minutes) % kMinutesPerDay;
    if (total < 0) total += kMinutesPerDay;
    return total / 60 * 100 + total % 60;
}

MinuteWindow ComputeMinuteWindow(std::int32_t start, int duration) {
    MinuteWindow window;
    const int hhmm = start / 100;
    const int ss = start % 100;
    duration = duration < 0 ? 0 : duration;
    // A recording that starts mid-minute and ends before the next minute covers no whole minute,
    // e.g. 14:05:30 with 20 s.
    if (ss > 0 && ss + duration < 60) return window;
    const int startMinute = MinuteOfDay(hhmm);
    // E.g. 14:05:30 with 300 s gives first 1406, offset 30, last 1410, and day minutes 846 to 850.
    // The day minutes are not wrapped at midnight.
    const int firstStep = ss == 0 ? 0 : 1;
    window.first = AddMinutes(hhmm, firstStep);
    window.offset = ss == 0 ? 0 : 60 - ss;
    window.last = AddMinutes(hhmm, (ss + duration) / 60);
    window.firstDayMinute = startMinute + firstStep;
    window.lastDayMinute = startMinute + (ss + duration) / 60;
    return window;
}

std::optional<int> SecondsToWindowMinute(const MinuteWindow& window, int dayOffset, int hhmm) {
    if (window.empty()) return std::nullopt;
    // dayOffset 1 adds 1440 so minutes after midnight match the unwrapped day minutes. With the
    // window above, 1407 gives 30 + 60 = 90.
    const int at = dayOffset * kMinutesPerDay + MinuteOfDay(hhmm);
    if (at < window.firstDayMinute || at > window.lastDayMinute) return std::nullopt;
    return window.offset + (at - window.firstDayMinute) * 60;
}

int TimelineWidth(int panelWidth, int s) {
    // 193*s + 28 pixels are left for the calendar, legend and margins. With 800 and s=1, 579
    // becomes 9 blocks, cut to 8, which gives 480.
    int c = panelWidth - 193 * s - 28;
    // Widths of 120 or less are returned unrounded.
    if (c > kTimelineMinimum) {
        int blocks = c / kTimelineBlock;
        if (blocks % 2 != 0) --blocks;
        c = blocks * kTimelineBlock;
    }
    return c;
}

TimeChoice ChooseRowByTime(std::span<FileEntry* const> rows, std::int32_t date, std::int32_t hhmmss,
                           int from) {
    TimeChoice choice{-1, hhmmss};
    const int count = static_cast<int>(rows.size());
    int stop = count;
    // Rows run newest first, so the first row starting before the moment is the only candidate,
    // and the search stops there.
    for (int row = from < 0 ? 0 : from; row < count; ++row) {
        const FileEntry& entry = *rows[row];
        if (StartsAtOrAfter(entry, date, hhmmss)) continue;
        stop = row;
        if (entry.date == date) {
            // On the same date, row 0 is taken even when it does not cover the moment.
            if (row == 0 || Covers(entry, date, hhmmss).covers) choice.row = row;
        } else if (Covers(entry, date, hhmmss).covers) {
            choice.row = row;
            // A row from an earlier day that covers the moment gets the time past its own
            // midnight, e.g. 001500 becomes 241500.
            choice.hhmmss = hhmmss + 240000;
        }
        break;
    }
    if (choice.row >= 0) return choice;

    // The earliest listed recording at or after the moment, its front file for a rear one.
    if (stop == 0) return choice;
    int row = stop - 1;
    if (CameraLetter(rows[row]->name) == 'R' && row > 0 &&
        IsFrontPartnerOf(*rows[row - 1], *rows[row]))
        --row;
    choice.row = row;
    return choice;
}

}  // namespace kx
