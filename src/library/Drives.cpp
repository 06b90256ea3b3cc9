/*
 * Groups front and rear camera recordings into drives on the camera clock, and cuts each drive
 * into pieces that say which recording covers each moment. FindDrives filters and sorts one
 * camera's recordings, then joins each recording that starts close to the running end. MakeDrive
 * hands each group to Pieces, which cuts the clock at every start and end and picks one recording
 * per stretch with Preferred. PiecesIn later clips a finished drive to a window.
 */
#include "library/Drives.h"

#include <algorithm>
#include <cstdio>

#include "library/FileEntry.h"
#include "library/RecordingName.h"
#include "platform/CalendarMath.h"

namespace kx {
namespace {

constexpr ClockSeconds kSecondsPerDay = 86400;

ClockSeconds End(const DriveRecording& recording) {
    return recording.start + recording.seconds;
}

// Which recording a moment is taken from where several hold it: a normal one first, then
// the one that started first.
bool Preferred(const DriveRecording& a, const DriveRecording& b) {
    const bool aNormal = BaseKind(a.kindCode) == kKindNormal;
    const bool bNormal = BaseKind(b.kindCode) == kKindNormal;
    if (aNormal != bNormal) return aNormal;
    // When both are normal, or both are not, and they start at the same second, neither is
    // preferred, so the member met first keeps the stretch.
    return a.start < b.start;
}

// The pieces of one drive's recordings: the clock cut at every start and end, each stretch
// taken from its preferred recording, neighbouring stretches of one recording joined.
std::vector<DrivePiece> Pieces(const std::vector<const DriveRecording*>& members) {
    // Every start and end is a cut, so any recording overlapping a stretch between neighbouring
    // cuts covers all of it. For example, normal N over [0,60) and event E over [30,90) give cuts
    // 0, 30, 60 and 90.
    std::vector<ClockSeconds> cuts;
    for (const DriveRecording* member : members) {
        cuts.push_back(member->start);
        cuts.push_back(End(*member));
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<DrivePiece> pieces;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const ClockSeconds from = cuts[i], to = cuts[i + 1];
        const DriveRecording* best = nullptr;
        for (const DriveRecording* member : members)
            if (member->start <= from && End(*member) >= to && (!best || Preferred(*member, *best)))
                best = member;
        if (!best) continue;  // a short gap between two recordings
        // In the example, [0,30) and [30,60) both come from N, so they merge into one 60-second
        // piece at offset 0; [60,90) comes from E at offset 30.
        if (!pieces.empty() && pieces.back().name == best->name &&
            pieces.back().start + pieces.back().seconds == from) {
            pieces.back().seconds += static_cast<std::int32_t>(to - from);
            continue;
        }
        pieces.push_back({best->name, best->scheme, from,
                          static_cast<std::int32_t>(from - best->start),
                          static_cast<std::int32_t>(to - from)});
    }
    return pieces;
}

Drive MakeDrive(int camera, const std::vector<const DriveRecording*>& members) {
    Drive drive;
    drive.camera = camera;
    // Members arrive sorted by start, so the front one starts the drive. The end is the latest end
    // of any member, not the end of the last member.
    drive.start = members.front()->start;
    for (const DriveRecording* member : members) drive.end = std::max(drive.end, End(*member));
    drive.pieces = Pieces(members);
    return drive;
}

}  // namespace

std::optional<ClockSeconds> RecordingClock(std::int32_t date, std::int32_t time) {
    // For example, time 81630 splits into hour 8, minute 16 and second 30. Time 999999 gives hour
    // 99 and is refused, as is any negative time.
    const int hour = time / 10000, minute = time / 100 % 100, second = time % 100;
    if (!IsCalendarDate(date) || time < 0 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return DaysSinceEpoch(date) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

std::string RecordingClockText(ClockSeconds seconds) {
    // Floor division keeps moments before 1970 on the right day: -1 gives day -1 and 86399 seconds
    // into it, printed as 235959.
    const ClockSeconds day = seconds >= 0 ? seconds / kSecondsPerDay
                                          : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
    const ClockSeconds inDay = seconds - day * kSecondsPerDay;
    char text[32];
    std::snprintf(text, sizeof text, "%08d_%02d%02d%02d", static_cast<int>(DateOfEpochDay(day)),
                  static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60),
                  static_cast<int>(inDay % 60));
    return text;
}

std::optional<DriveRecording> DriveRecordingOf(const FileEntry& entry) {
    const std::optional<ClockSeconds> start = RecordingClock(entry.date, entry.time);
    if (!start) return std::nullopt;
    return DriveRecording{entry.name, entry.scheme, entry.kindCode, *start, entry.duration};
}

std::vector<std::string> Drive::recordings() const {
    std::vector<std::string> names;
    for (const DrivePiece& piece : pieces)
        if (std::find(names.begin(), names.end(), piece.name) == names.end())
            names.push_back(piece.name);
    return names;
}

std::vector<DrivePiece> Drive::PiecesIn(ClockSeconds from, ClockSeconds to) const {
    std::vector<DrivePiece> inside;
    for (const DrivePiece& piece : pieces) {
        // Each piece is clipped to the half-open window, and its offset moves forward by as much
        // as its start was cut. For example, start 100, offset 5 and 60 seconds in window
        // [120,140) give start 120, offset 25 and 20 seconds. A piece ending exactly at from is
        // skipped.
        const ClockSeconds begin = std::max(from, piece.start);
        const ClockSeconds finish = std::min(to, piece.start + piece.seconds);
        if (begin >= finish) continue;
        DrivePiece cut = piece;
        cut.offset += static_cast<std::int32_t>(begin - piece.start);
        cut.start = begin;
        cut.seconds = static_cast<std::int32_t>(finish - begin);
        inside.push_back(cut);
    }
    return inside;
}

std::vector<Drive> FindDrives(const std::vector<DriveRecording>& recordings) {
    std::vector<Drive> drives;
    // Only camera groups 0 and 1 are taken, and recordings of zero or negative length are dropped,
    // so Pieces never sees them.
    for (int camera : {0, 1}) {
        std::vector<const DriveRecording*> sorted;
        for (const DriveRecording& recording : recordings)
            if (CameraGroup(recording.kindCode) == camera && recording.seconds > 0)
                sorted.push_back(&recording);
        std::sort(sorted.begin(), sorted.end(),
                  [](const DriveRecording* a, const DriveRecording* b) {
                      return a->start != b->start ? a->start < b->start : Preferred(*a, *b);
                  });
        std::vector<const DriveRecording*> members;
        ClockSeconds end = 0;
        auto close = [&] {
            if (!members.empty()) drives.push_back(MakeDrive(camera, members));
            members.clear();
        };
        for (const DriveRecording* recording : sorted) {
            // A parking recording becomes its own drive at once, and it does not close or extend
            // the open group.
            if (BaseKind(recording->kindCode) == kKindParking) {
                drives.push_back(MakeDrive(camera, {recording}));
                continue;
            }
            // A recording stays in the drive when it starts no later than end plus
            // kDriveJoinSeconds. For example, with end 60, a start of 62 joins and a start of 63
            // opens a new drive.
            if (!members.empty() && recording->start > end + kDriveJoinSeconds) close();
            end = members.empty() ? End(*recording) : std::max(end, End(*recording));
            members.push_back(recording);
        }
        close();
        // Parking recordings were put in as they came: the camera's drives in time order.
        const auto first =
            drives.end() - static_cast<std::ptrdiff_t>(std::count_if(
                               drives.begin(), drives.end(),
                               [camera](const Drive& d) { return d.camera == camera; }));
        std::stable_sort(first, drives.end(),
                         [](const Drive& a, const Drive& b) { return a.start < b.start; });
    }
    return drives;
}

}  // namespace kx
