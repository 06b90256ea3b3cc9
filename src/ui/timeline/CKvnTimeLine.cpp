/*
 * Draws the day timeline: a 24-cell hour row, a 60-cell minute row for the current hour and a
 * 60-cell row for the playing recording, over scales cached in an image. The frames for the
 * current and clicked cells are added at paint time. The day map is a linked list of DayEntry
 * whose hour slots hold HourEntry, and minute levels are filled on demand through the file list.
 * The state is read and written under lock_, and the drawing helpers and the methods ending in
 * Locked expect the caller to hold it. Setters change the state under the lock, release it and
 * then call RequestRepaint, which moves to the widget's thread. A click posts a seek to the owner
 * and stays framed until playback reaches it.
 */
#include "ui/timeline/CKvnTimeLine.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <algorithm>

#include "library/DayMap.h"
#include "platform/CalendarMath.h"
#include "platform/qt/InterfaceFonts.h"
#include "platform/qt/PostMsg.h"
#include "player/PlayChangeState.h"
#include "ui/timeline/TimelineColors.h"
#include "ui/timeline/TimelinePorts.h"

namespace kx {
namespace {

using namespace timeline;

constexpr int kMinimumWidth = 120;
constexpr int kCells = 60;
constexpr int kLabelEvery = 10;  // a tall tick and a label every ten cells

// A frame of two rectangles: the cell's edge and one pixel inside it.
void DoubleFrame(QPainter& painter, const QRect& cell, const QColor& color) {
    painter.setPen(color);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    painter.drawRect(cell.adjusted(1, 1, -2, -2));
}

void Tick(QPainter& painter, int x, int top, int bottom) {
    painter.fillRect(QRect(x, top, 1, bottom - top), kTick);
}

}  // namespace

CKvnTimeLine::CKvnTimeLine(QObject* owner, TimelineFileList* fileList, PlayChangeState* playChange,
                           int scale, QWidget* parent)
    : QWidget(parent), owner_(owner), fileList_(fileList), playChange_(playChange), s_(scale) {
    setObjectName(QStringLiteral("CKvnTimeLine"));
    setAccessibleName(QStringLiteral("CKvnTimeLine"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Rebuild expects the lock to be held, so the constructor takes it too.
    std::lock_guard lock(lock_);
    Rebuild();
}

QSize CKvnTimeLine::sizeHint() const {
    return {480 * s_, kTimelineHeightUnits * s_};
}

void CKvnTimeLine::resizeEvent(QResizeEvent*) {
    const int w = width();
    const int drawn = std::max(w, kMinimumWidth);
    std::lock_guard lock(lock_);
    // Rebuilds only when the drawn width changed or no image exists yet, because the height is
    // fixed by the scale.
    if (drawn == width_ && !image_.isNull()) return;
    width_ = drawn;
    // For example, 480 px gives 20 px hours and 8 px minute cells. At or below 120 px, minute
    // cells are 2 px and hours use the clamped 120 px, which gives 5 px.
    hourCell_ = drawn / 24;
    minuteCell_ = w <= kMinimumWidth ? 2 : w / kCells;
    Rebuild();
}

// ---- day map, recording and position ----

void CKvnTimeLine::SetDayMap(DayEntry* head, bool reset) {
    {
        std::lock_guard lock(lock_);
        head_ = head;
        shownDay_ = head;
        shownDate_ = head ? head->date : 0;
        // A reset drops the positions and the click and makes the current hour the first hour of
        // the day that has an entry, or none if no hour has one.
        if (reset) {
            currentHour_ = currentMinute_ = currentCell_ = -1;
            ClearClick();
            if (shownDay_)
                for (int hour = 0; hour < kHoursPerDay; ++hour)
                    if (shownDay_->hours[hour]) {
                        currentHour_ = hour;
                        break;
                    }
        }
        // Fills the current hour's minutes before drawing, because DrawRows reads its
        // minuteLevels.
        if (currentHour_ >= 0) HourLocked(currentHour_);
        Rebuild();
    }
    // The repaint happens after the lock is released because UpdateDescription takes the lock
    // again.
    RequestRepaint();
}

void CKvnTimeLine::RebuildBackground() {
    {
        std::lock_guard lock(lock_);
        Rebuild();
    }
    RequestRepaint();
}

void CKvnTimeLine::SetRecording(std::int32_t date, int hour, int startMinute, int startSecondOfDay,
                                int duration, int spanMinutes, int baseKind, bool crossesMidnight) {
    {
        std::lock_guard lock(lock_);
        // A different date switches shownDay_ to the matching list entry, or to null when the list
        // does not contain it.
        if (date != shownDate_) FindShownDay(date);
        currentHour_ = std::clamp(hour, 0, kHoursPerDay - 1);
        currentMinute_ = std::clamp(startMinute, 0, kMinutesPerHour - 1);
        recordingStart_ = std::max(startSecondOfDay, 0);
        recordingLength_ = std::max(duration, 0);
        // A recording of length 0 spans one minute and fills no cell.
        secondsPerCell_ = spanMinutes > 0 ? spanMinutes : 1;
        // For example, 600 s at 10 s per cell fills 60 cells, and 125 s at 2 s per cell would fill
        // 62 but is capped at 60.
        filledCells_ = std::min(recordingLength_ / secondsPerCell_, kCells);
        // The kind is clamped to 0..3 and drawn with level kind + 1.
        recordingKind_ = std::clamp(baseKind, 0, 3);
        crossesMidnight_ = crossesMidnight;
        hasRecording_ = true;
        currentCell_ = -1;
        ClearClick();
        HourLocked(currentHour_);
        Rebuild();
    }
    RequestRepaint();
}

void CKvnTimeLine::ClearRecording() {
    {
        std::lock_guard lock(lock_);
        // The current hour stays framed; only the minute and the recording cell are dropped.
        if (!hasRecording_) return;
        hasRecording_ = false;
        crossesMidnight_ = false;
        recordingStart_ = recordingLength_ = filledCells_ = 0;
        secondsPerCell_ = 1;
        currentMinute_ = currentCell_ = -1;
        ClearClick();
        Rebuild();
    }
    RequestRepaint();
}

void CKvnTimeLine::SetPosition(int seconds) {
    std::int32_t postDate = 0;
    {
        std::lock_guard lock(lock_);
        if (!hasRecording_ || seconds < 0) return;
        const int cell = seconds / secondsPerCell_;
        // A position in the current cell or past the filled cells moves nothing. It only clears a
        // pending click, and it returns without a repaint when no click is pending.
        if (cell == currentCell_ || cell >= filledCells_) {
            if (clickRow_ < 0) return;
            ClearClick();
        } else {
            MoveTo(seconds, cell, postDate);
        }
    }
    // A day change is posted after the lock is released, with wParam -1 and the new yyyymmdd date
    // as lParam.
    if (postDate != 0) postMsg(owner_, Msg::Seek, -1, postDate);
    RequestRepaint();
}

void CKvnTimeLine::MoveTo(int seconds, int cell, std::int32_t& postDate) {
    currentCell_ = cell;
    // Hour and minute clicks are cleared on any cell move, but a recording-cell click stays until
    // playback reaches that cell.
    if (clickRow_ == 0 || clickRow_ == 1 || (clickRow_ == 2 && clickCell_ == cell)) ClearClick();

    // time is the second of the day. For example, a start of 86000 plus 500 s gives 86500, which
    // is hour 24 % 24 = 0 and minute 1.
    const int time = recordingStart_ + seconds;
    const int hour = time / 3600 % kHoursPerDay;
    const int minute = time % 3600 / 60;
    if (hour == currentHour_) {
        currentMinute_ = minute;
        return;
    }
    // Hour 0 means the following day and any other hour means the preceding one. Without a
    // midnight crossing, the hour simply changes within the shown day.
    if (crossesMidnight_ && shownDate_ != 0) {
        // The recording runs past midnight: show the adjacent day and tell the panel.
        const std::int32_t date = hour == 0 ? FollowingDate(shownDate_) : PrecedingDate(shownDate_);
        FindShownDay(date);
        postDate = date;
    }
    currentHour_ = hour;
    currentMinute_ = minute;
    HourLocked(hour);
    Rebuild();
}

HourEntry* CKvnTimeLine::Hour(int hour) {
    std::lock_guard lock(lock_);
    return HourLocked(hour);
}

// The caller holds lock_. An hour's minutes are filled from the file list the first time it is
// asked for, and the slot is read again afterwards; it is null for hours without an entry.
HourEntry* CKvnTimeLine::HourLocked(int hour) {
    if (!shownDay_ || hour < 0 || hour >= kHoursPerDay) return nullptr;
    HourEntry* slot = shownDay_->hours[hour].get();
    if (slot && !slot->minutesFilled && fileList_) fileList_->FillMinutes(*shownDay_, hour);
    return shownDay_->hours[hour].get();
}

void CKvnTimeLine::FindShownDay(std::int32_t date) {
    shownDate_ = date;
    shownDay_ = nullptr;
    // A date missing from the list leaves shownDay_ null, while shownDate_ keeps that date.
    for (DayEntry* day = head_; day; day = day->next)
        if (day->date == date) {
            shownDay_ = day;
            break;
        }
}

void CKvnTimeLine::ClearClick() {
    clickRow_ = clickCell_ = -1;
}

// ---- drawing ----

QRect CKvnTimeLine::CellRect(int row, int cell) const {
    // Row 0 uses hour cells and rows 1 and 2 use minute cells. The rows start at 16, 46 and 76
    // units and are 10 units high, which are the same bands that mousePressEvent tests.
    const int w = row == 0 ? hourCell_ : minuteCell_;
    return QRect(cell * w, (16 + 30 * row) * s_, w, 10 * s_);
}

void CKvnTimeLine::Rebuild() {
    image_ = QImage(width_, kTimelineHeightUnits * s_, QImage::Format_RGB32);
    image_.fill(kBand);
    QPainter painter(&image_);
    painter.setFont(ViewerFonts().Font(FontRole::Normal2));
    DrawHourScale(painter);
    DrawMinuteScale(painter, 26 * s_);
    DrawMinuteScale(painter, 56 * s_);
    // The label strip, from 57 to 71 units, lies inside the second scale's band above its ticks,
    // so it is drawn after that scale.
    DrawRecordingLabels(painter);
    DrawRows(painter);
}

void CKvnTimeLine::DrawHourScale(QPainter& painter) {
    painter.fillRect(QRect(0, 0, width_, 16 * s_), kBand);
    painter.setPen(kScaleText);
    for (int hour = 0; hour < kHoursPerDay; ++hour) {
        painter.drawText(QRect(hour * hourCell_, 0, hourCell_, 14 * s_),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                         QString::number(hour));
        Tick(painter, hour * hourCell_, 14 * s_, 16 * s_);
    }
    // One tick closes hour 24 and another marks the right edge; they differ when the width is not
    // a multiple of 24.
    Tick(painter, kHoursPerDay * hourCell_, 14 * s_, 16 * s_);
    Tick(painter, width_ - 1, 14 * s_, 16 * s_);
}

// The ticks of a 60-cell scale whose band starts at top (20 s high); the minute scale also
// carries the numbers 0, 10, ..., 50.
void CKvnTimeLine::DrawMinuteScale(QPainter& painter, int top) {
    // Only the scale at 26 units carries numbers, and the scale at 56 units leaves room for the
    // recording labels.
    const bool minutes = top == 26 * s_;
    painter.fillRect(QRect(0, top, width_, 20 * s_), kBand);
    painter.setPen(kScaleText);
    for (int cell = 0; cell < kCells; ++cell) {
        const int x = cell * minuteCell_;
        // Every tenth cell gets a 5-unit tick, and the other cells get 2-unit ticks.
        if (cell % kLabelEvery == 0) {
            Tick(painter, x, top + 15 * s_, top + 20 * s_);
            if (minutes)
                painter.drawText(
                    QRect(x, top + s_, 2 * minuteCell_, 14 * s_),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                    QString::number(cell));
        } else {
            Tick(painter, x, top + 18 * s_, top + 20 * s_);
        }
    }
    Tick(painter, width_ - 1, top + 18 * s_, top + 20 * s_);
}

void CKvnTimeLine::DrawRecordingLabels(QPainter& painter) {
    // The label strip is refilled before the labels are drawn again.
    const QRect strip(0, 57 * s_, width_, 14 * s_);
    painter.fillRect(strip, kBand);
    if (!hasRecording_) return;
    painter.setPen(kScaleText);
    // The font's line is taller than the strip: the digits are centred on their cap height so
    // that they lie whole inside the strip that is refilled, at either scale.
    const int capHeight = QFontMetrics(painter.font()).capHeight();
    const int baseline = strip.top() + (strip.height() + capHeight) / 2;
    for (int k = 0; k < kCells / kLabelEvery; ++k)
        painter.drawText(QPoint(k * kLabelEvery * minuteCell_, baseline), LabelLocked(k));
}

QString CKvnTimeLine::LabelLocked(int k) const {
    if (!hasRecording_ || k < 0 || k >= kCells / kLabelEvery) return {};
    // For example, a start of 45000 s at 1 s per cell with k = 2 gives 45020 % 3600 = 1820, shown
    // as 30:20, the minute and second within the hour.
    const int second = (recordingStart_ + k * kLabelEvery * secondsPerCell_) % 3600;
    return QString::asprintf("%02d:%02d", second / 60, second % 60);
}

QString CKvnTimeLine::RecordingLabel(int k) const {
    std::lock_guard lock(lock_);
    return LabelLocked(k);
}

void CKvnTimeLine::DrawRows(QPainter& painter) {
    for (int hour = 0; hour < kHoursPerDay; ++hour) {
        const HourEntry* slot = shownDay_ ? shownDay_->hours[hour].get() : nullptr;
        // Hours with an entry take their level's colour, and the others are drawn as kEmptyCell.
        painter.fillRect(CellRect(0, hour), slot ? LevelColor(slot->level) : kEmptyCell);
    }
    const HourEntry* current =
        shownDay_ && currentHour_ >= 0 ? shownDay_->hours[currentHour_].get() : nullptr;
    for (int minute = 0; minute < kCells; ++minute)
        painter.fillRect(CellRect(1, minute),
                         current ? LevelColor(current->minuteLevels[minute]) : kEmptyCell);
    for (int cell = 0; cell < kCells; ++cell)
        painter.fillRect(CellRect(2, cell),
                         cell < filledCells_ ? LevelColor(recordingKind_ + 1) : kEmptyCell);
}

void CKvnTimeLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The lock is held while painting because image_ and the cell indices are also changed by the
    // locked setters.
    std::lock_guard lock(lock_);
    painter.drawImage(0, 0, image_);
    if (width() > width_) painter.fillRect(QRect(width_, 0, width() - width_, height()), kBand);
    if (currentHour_ >= 0) DoubleFrame(painter, CellRect(0, currentHour_), kCurrentFrame);
    // The minute frame needs a current hour because the minute row shows that hour.
    if (currentMinute_ >= 0 && currentHour_ >= 0)
        DoubleFrame(painter, CellRect(1, currentMinute_), kCurrentFrame);
    if (currentCell_ >= 0) DoubleFrame(painter, CellRect(2, currentCell_), kCurrentFrame);
    if (clickRow_ >= 0) DoubleFrame(painter, CellRect(clickRow_, clickCell_), kClickFrame);
}

void CKvnTimeLine::RequestRepaint() {
    // Qt widgets must be updated on their own thread, so calls from other threads are queued
    // there.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this] { RequestRepaint(); }, Qt::QueuedConnection);
        return;
    }
    UpdateDescription();
    update();
}

void CKvnTimeLine::UpdateDescription() {
    std::lock_guard lock(lock_);
    QString text = shownDate_ ? QString::asprintf("day %04d-%02d-%02d", shownDate_ / 10000,
                                                  shownDate_ / 100 % 100, shownDate_ % 100)
                              : QStringLiteral("no day");
    if (currentHour_ >= 0) text += QString::asprintf(", hour %d", currentHour_);
    if (currentHour_ >= 0 && currentMinute_ >= 0)
        text += QString::asprintf(", minute %d", currentMinute_);
    if (hasRecording_)
        text += QString::asprintf(", recording cell %d of %d, %d s per cell", currentCell_ + 1,
                                  filledCells_, secondsPerCell_);
    setAccessibleDescription(text);
}

// ---- clicks ----

void CKvnTimeLine::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Clicks are ignored while a play change is busy and while an earlier click is still framed.
    if (playChange_ && playChange_->busy()) return;
    int row = -1, cell = -1, lParam = 0;
    {
        std::lock_guard lock(lock_);
        if (clickRow_ >= 0) return;
        const QPoint at = event->position().toPoint();
        for (int i = 0; i < 3; ++i)
            if (at.y() >= (16 + 30 * i) * s_ && at.y() < (26 + 30 * i) * s_) row = i;
        if (row < 0 || at.x() < 0) return;
        cell = at.x() / (row == 0 ? hourCell_ : minuteCell_);
        bool counts = false;
        if (row == 0) {
            // A click counts only on an hour with an entry, a minute of the current hour with a
            // non-zero level, or a filled recording cell.
            counts = cell < kHoursPerDay && shownDay_ && shownDay_->hours[cell];
        } else if (row == 1) {
            const HourEntry* slot =
                shownDay_ && currentHour_ >= 0 ? shownDay_->hours[currentHour_].get() : nullptr;
            counts = cell < kCells && slot && slot->minuteLevels[cell] != 0;
        } else {
            counts = cell < filledCells_;
        }
        if (!counts) return;
        clickRow_ = row;
        clickCell_ = cell;
        // lParam is the hour or minute index, or for the recording row an offset in seconds; for
        // example, cell 7 at 10 s per cell gives 70.
        lParam = row == 2 ? cell * secondsPerCell_ : cell;
    }
    // Busy is set before posting so that later clicks wait for the play change. A wParam of 1, 2
    // or 3 names the hour, minute or recording row.
    if (playChange_) playChange_->SetBusy(true);
    postMsg(owner_, Msg::Seek, row + 1, lParam);
    update();
}

}  // namespace kx
