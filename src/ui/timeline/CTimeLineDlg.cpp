/*
 * The panel builds the calendar, the timeline and the G-sensor graph, lays them out on resize, and
 * paints the row letters and legend icons in the strip left of the timeline. The player drives it
 * through RecordingStarted, Position and Clear. These keep the minute window and the recording's
 * date, which later jumps are measured against. The children post Seek messages whose wParam picks
 * the request. Hour and minute clicks go through OnJump, which seeks inside the playing recording,
 * asks the file list to play the recording covering that moment, or seeks to the start. Every jump
 * path except the hand-over to the file list ends by clearing the play-change busy flag.
 */
#include "ui/timeline/CTimeLineDlg.h"

#include <QPainter>

#include "library/DayMap.h"
#include "library/DurationProbe.h"
#include "library/FileEntry.h"
#include "library/RecordingName.h"
#include "platform/CalendarMath.h"
#include "platform/qt/InterfaceFonts.h"
#include "platform/qt/PostMsg.h"
#include "player/PlayChangeState.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"
#include "ui/timeline/CKvn3GFLine.h"
#include "ui/timeline/CKvnCalendar.h"
#include "ui/timeline/CKvnTimeLine.h"
#include "ui/timeline/TimelineColors.h"
#include "ui/timeline/TimelinePorts.h"

namespace kx {
namespace {

// wParam of 0x468 inside the panel.
constexpr std::intptr_t kShowDate = -1;
// A non-zero lParam sets the calendar's selected date as the list filter, and zero lifts the
// filter.
constexpr std::intptr_t kDateSelection = 0;
constexpr std::intptr_t kHourClick = 1;
constexpr std::intptr_t kMinuteClick = 2;
constexpr std::intptr_t kRecordingClick = 3;

constexpr int kLegendGap = 3;  // between a legend icon, its letter and the timeline

}  // namespace

CTimeLineDlg::CTimeLineDlg(TimelineFileList* fileList, TimelinePlayer* player,
                           PlayChangeState* playChange, int scale, QWidget* parent)
    : QWidget(parent), fileList_(fileList), player_(player), playChange_(playChange), s_(scale) {
    setObjectName(QStringLiteral("CTimeLineDlg"));
    setAccessibleName(QStringLiteral("CTimeLineDlg"));
    setAccessibleDescription(QStringLiteral(
        "H: hours of the day, M: minutes of the hour, S: the recording, G: G-sensor"));
    // paintEvent fills the whole rect with the band colour, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    calendar_ = new CKvnCalendar(this, s_, this);
    timeline_ = new CKvnTimeLine(this, fileList_, playChange_, s_, this);
    // The graph gets a callback that reads playChange_ each time it is called, so a null
    // playChange_ counts as not busy.
    graph_ = new CKvn3GFLine(
        this, [this] { return playChange_ && playChange_->busy(); }, s_, this);
}

// The timeline fills an hour's minute levels through the file list, so it must get the same
// pointer.
void CTimeLineDlg::SetFileList(TimelineFileList* fileList) {
    fileList_ = fileList;
    timeline_->SetFileList(fileList);
}

// ---- layout and painting ----

void CTimeLineDlg::resizeEvent(QResizeEvent*) {
    // With w=800 and s=1, TimelineWidth gives 480, so the timeline starts at x=308 with a 12-pixel
    // right margin. The graph sits 7 pixels under the timeline's 86*s rows.
    const int w = width();
    const int c = std::max(TimelineWidth(w, s_), 1);
    const int x = w - c - 12;
    calendar_->setGeometry(12, 11, 161 * s_, 152 * s_ + 6);
    timeline_->setGeometry(x, 11, c, kTimelineHeightUnits * s_);
    graph_->setGeometry(x, kTimelineHeightUnits * s_ + 18, c, kGraphHeightUnits * s_);
}

void CTimeLineDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), timeline::kBand);
    painter.setFont(ViewerFonts().Font(FontRole::Bold));
    painter.setPen(skin::kDarkText);
    // The letters and icons are right-aligned kLegendGap pixels left of the timeline, and so they
    // follow its width.
    const int right = timeline_->x() - kLegendGap;
    const int letterWidth = 10 * s_;
    const int icon = 16 * s_;
    const skin::ImageStrip& legend = skin::StripImage(skin::Strip::Legend, s_);

    // The row letters beside the timeline's rows; beside the hour and minute rows the colours
    // of the two most common kinds.
    const char* letters[3] = {"H", "M", "S"};
    for (int row = 0; row < 3; ++row) {
        // The row letters sit 16, 46 and 76 units below the top. The text rect is widened by 3*s
        // above and below so the bold letter is not clipped.
        const QRect band(right - letterWidth, 11 + (16 + 30 * row) * s_, letterWidth, 10 * s_);
        painter.drawText(band.adjusted(0, -3 * s_, 0, 3 * s_), Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromLatin1(letters[row]));
    }
    const int iconX = right - letterWidth - kLegendGap - icon;
    const int kinds[2] = {skin::kLegendKindNormal, skin::kLegendKindEvent};
    // Only the H and M rows get an icon, centred 21 and 51 units down. The S row has none.
    for (int row = 0; row < 2; ++row)
        legend.Draw(painter, kinds[row],
                    QRect(iconX, 11 + (21 + 30 * row) * s_ - icon / 2, icon, icon));

    // "G" beside the graph with the three axis colours.
    const QRect graph = graph_->geometry();
    painter.drawText(QRect(right - letterWidth, graph.top(), letterWidth, graph.height()),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("G"));
    // The graph height is split into three equal bands, one axis icon centred in each.
    const int step = graph.height() / 3;
    for (int axis = 0; axis < 3; ++axis)
        legend.Draw(painter, skin::kLegendAxis1 + axis,
                    QRect(iconX, graph.top() + axis * step + (step - icon) / 2, icon, icon));
}

// ---- what the player tells ----

void CTimeLineDlg::RecordingStarted(const FileEntry& entry, std::int32_t date, int hour,
                                    int startMinute, int startSecond, bool withGraph) {
    // The window and recordingDate_ are what OnJump uses to decide whether a clicked minute lies
    // inside the playing recording.
    window_ = ComputeMinuteWindow(entry.time, entry.duration);
    recordingDate_ = entry.date;
    const int duration = std::max(entry.duration, 0);
    // A span stored in the entry wins, and otherwise it is derived from the duration.
    const int span = entry.spanMinutes > 0
                         ? entry.spanMinutes
                         : SpanMinutesForSeconds(static_cast<std::uint32_t>(duration));
    // The recording counts as crossing midnight when it starts in hour 23 (entry.time is hhmmss,
    // so 235930 / 10000 == 23).
    timeline_->SetRecording(date, hour, startMinute, startSecond, duration, span,
                            BaseKind(entry.kindCode), entry.time / 10000 == 23);
    calendar_->ShowDate(date);
    if (withGraph) graph_->SetScale(span, duration / span);
}

void CTimeLineDlg::Position(std::int64_t milliseconds) {
    // Negative positions are ignored, and milliseconds are truncated to whole seconds, e.g. 61999
    // gives 61.
    if (milliseconds < 0) return;
    const int seconds = static_cast<int>(milliseconds / 1000);
    timeline_->SetPosition(seconds);
    graph_->SetPosition(seconds);
}

void CTimeLineDlg::Clear() {
    timeline_->ClearRecording();
    graph_->Clear();
    // With recordingDate_ at 0, DayOffsetFromRecording returns -1, so later clicks cannot seek in
    // a cleared recording.
    window_ = MinuteWindow{};
    recordingDate_ = 0;
}

// ---- requests of the children ----

bool CTimeLineDlg::event(QEvent* event) {
    // Messages of any kind other than Seek are consumed without action.
    if (event->type() != MsgEvent::EventType()) return QWidget::event(event);
    auto* message = static_cast<MsgEvent*>(event);
    if (message->msg() != Msg::Seek) return true;
    const std::intptr_t lParam = message->lParam();
    switch (message->wParam()) {
        case kShowDate:
            calendar_->ShowDate(static_cast<std::int32_t>(lParam));
            break;
        case kDateSelection:
            if (fileList_) fileList_->SetDateFilter(lParam ? calendar_->selectedDate() : 0);
            break;
        case kHourClick:
        case kMinuteClick:
            // wParam is passed on as the row so OnJump can tell an hour click from a minute click.
            OnJump(static_cast<int>(message->wParam()), static_cast<int>(lParam));
            break;
        case kRecordingClick:
            // For a recording-row click, lParam is already seconds from the recording's start.
            if (player_) player_->SeekTo(static_cast<int>(lParam));
            EndJump();
            break;
        default:
            break;
    }
    return true;
}

void CTimeLineDlg::EndJump() {
    if (playChange_) playChange_->SetBusy(false);
}

// Returns 0 for the recording's own date and 1 for the day after, the part of a recording that
// crosses midnight. It returns -1 for other dates or when nothing plays.
int CTimeLineDlg::DayOffsetFromRecording(std::int32_t date) const {
    if (recordingDate_ == 0) return -1;
    if (date == recordingDate_) return 0;
    if (date == FollowingDate(recordingDate_)) return 1;
    return -1;
}

// For an hour click cell is the hour, and for a minute click it is the minute within the
// timeline's current hour.
void CTimeLineDlg::OnJump(int row, int cell) {
    DayEntry* day = timeline_->shownDay();
    const int hour = row == kHourClick ? cell : timeline_->currentHour();
    HourEntry* slot = day ? timeline_->Hour(hour) : nullptr;
    // With no shown day or no entry for that hour there is nothing to jump to, so only the busy
    // flag is cleared.
    if (!slot) {
        EndJump();
        return;
    }
    int minute = cell;
    // An hour click lands on the first minute with a non-zero level, or minute 0 when the levels
    // are not filled or all empty.
    if (row == kHourClick) {
        minute = 0;
        if (slot->minutesFilled)
            for (int m = 0; m < kMinutesPerHour; ++m)
                if (slot->minuteLevels[m] != 0) {
                    minute = m;
                    break;
                }
    }
    const int hhmm = hour * 100 + minute;

    // Inside the playing recording: a seek.
    const int dayOffset = DayOffsetFromRecording(day->date);
    if (dayOffset >= 0) {
        // E.g. a recording starting 14:05:30 and running 300 s, with 1407 clicked on its own day,
        // seeks to 90 s.
        if (std::optional<int> seconds = SecondsToWindowMinute(window_, dayOffset, hhmm)) {
            if (player_) player_->SeekTo(*seconds);
            EndJump();
            return;
        }
    }

    // Otherwise the listed recording that plays that moment.
    if (fileList_) {
        // hhmm * 100 turns the click into hhmmss at second 0. The search starts at the hour's
        // first list index.
        const TimeChoice choice = ChooseRowByTime(fileList_->ListedRows(), day->date, hhmm * 100,
                                                  static_cast<int>(slot->firstListIndex));
        // Choosing the row that already plays skips PlayRow and falls through to a seek to its
        // start.
        if (choice.row >= 0 && choice.row != fileList_->PlayingRow()) {
            // The busy flag stays set until the player reports the start or a failure.
            fileList_->PlayRow(choice.row, choice.hhmmss);
            return;
        }
    }
    // Nothing covers the moment, so the playing recording, if any, restarts from 0.
    if (player_ && recordingDate_ != 0) player_->SeekTo(0);
    EndJump();
}

}  // namespace kx
