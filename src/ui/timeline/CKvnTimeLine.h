#pragma once
// The timeline: the 24 hours of the shown day, the 60 minutes of the current hour and the
// playing recording cut into 60 cells, each coloured by the kind of recording. Clicking a cell
// that holds something asks the owner (the timeline panel) to jump there (0x468).
//
// Set position (the player's position notices) and Set day map (the file list, or a delete
// job's thread) take the drawing lock for their whole run; the off-screen image is only read
// under it.
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <mutex>

namespace kx {

struct DayEntry;
struct HourEntry;
class PlayChangeState;
class TimelineFileList;

inline constexpr int kTimelineHeightUnits = 86;  // control height at scale 1

class CKvnTimeLine : public QWidget {
    Q_OBJECT
  public:
    // owner receives the jump requests and the date changes (0x468); fileList fills an hour's
    // minutes; playChange: no click is taken while busy, a click sets it (both may be null).
    CKvnTimeLine(QObject* owner, TimelineFileList* fileList, PlayChangeState* playChange, int scale,
                 QWidget* parent = nullptr);

    void SetFileList(TimelineFileList* fileList) { fileList_ = fileList; }

    // head: the file list's day chain (null = none). reset: forget the current hour, minute
    // and cell and show the first hour of the first day that has an entry; otherwise keep them
    // (a delete while a recording plays).
    void SetDayMap(DayEntry* head, bool reset);
    // Rebuilds the off-screen image only.
    void RebuildBackground();
    void SetRecording(std::int32_t date, int hour, int startMinute, int startSecondOfDay,
                      int duration, int spanMinutes, int baseKind, bool crossesMidnight);
    void SetPosition(int seconds);
    // Nothing plays: the recording row and its labels empty and no minute is marked; the day
    // and the hour stay shown.
    void ClearRecording();

    // What the panel reads.
    DayEntry* shownDay() const { return shownDay_; }
    std::int32_t shownDate() const { return shownDate_; }
    int currentHour() const { return currentHour_; }
    int currentMinute() const { return currentMinute_; }
    int currentCell() const { return currentCell_; }
    int filledCells() const { return filledCells_; }
    int secondsPerCell() const { return secondsPerCell_; }
    // Label k (0-5) of the recording scale, "mm:ss" within the hour; empty without recording.
    QString RecordingLabel(int k) const;
    bool clickPending() const { return clickRow_ >= 0; }
    int drawWidth() const { return width_; }
    int hourCellWidth() const { return hourCell_; }
    int minuteCellWidth() const { return minuteCell_; }
    // The minute levels of an hour of the shown day, filled through the file list when needed;
    // null when the hour has no entry.
    HourEntry* Hour(int hour);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    // Callers hold lock_.
    void Rebuild();
    // Moves the recording frame to cell and the hour and minute frames to the time; a day
    // change of a recording that crosses midnight comes back in postDate.
    void MoveTo(int seconds, int cell, std::int32_t& postDate);
    void DrawHourScale(QPainter& painter);
    void DrawMinuteScale(QPainter& painter, int top);
    void DrawRecordingLabels(QPainter& painter);
    void DrawRows(QPainter& painter);
    HourEntry* HourLocked(int hour);
    QString LabelLocked(int k) const;
    void FindShownDay(std::int32_t date);
    void ClearClick();
    QRect CellRect(int row, int cell) const;
    void UpdateDescription();
    void RequestRepaint();

    QObject* owner_;
    TimelineFileList* fileList_;
    PlayChangeState* playChange_;
    int s_;
    int width_ = 120;
    int hourCell_ = 5;
    int minuteCell_ = 2;

    DayEntry* head_ = nullptr;
    DayEntry* shownDay_ = nullptr;
    std::int32_t shownDate_ = 0;
    int currentHour_ = -1;
    int currentMinute_ = -1;
    int currentCell_ = -1;
    int recordingStart_ = 0;  // second of the day
    int recordingLength_ = 0;
    int secondsPerCell_ = 1;
    int filledCells_ = 0;
    int recordingKind_ = 0;
    bool hasRecording_ = false;
    bool crossesMidnight_ = false;
    int clickRow_ = -1;  // -1: no click pending
    int clickCell_ = -1;

    mutable std::mutex lock_;
    QImage image_;
};

}  // namespace kx
