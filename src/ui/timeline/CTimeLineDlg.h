#pragma once
// The timeline panel below the player: the calendar, the timeline and the G-sensor graph, with
// the row letters and legend icons between them. It turns the clicks of its children (0x468)
// into a seek inside the playing recording, a recording chosen by time, or a date filter of
// the file list.
#include <QWidget>
#include <cstdint>

#include "ui/timeline/TimelineRules.h"

namespace kx {

struct FileEntry;
class CKvn3GFLine;
class CKvnCalendar;
class CKvnTimeLine;
class PlayChangeState;
class TimelineFileList;
class TimelinePlayer;

class CTimeLineDlg : public QWidget {
    Q_OBJECT
  public:
    // fileList and player may be null (and set later); playChange may be null.
    CTimeLineDlg(TimelineFileList* fileList, TimelinePlayer* player, PlayChangeState* playChange,
                 int scale, QWidget* parent = nullptr);

    void SetFileList(TimelineFileList* fileList);
    void SetPlayer(TimelinePlayer* player) { player_ = player; }

    // The player started entry. date, hour and startMinute are where the timeline shows it
    // (a start in the middle of the recording may lie in a later hour or on the next day);
    // startSecond is the second of the day at which the recording starts. withGraph sets the
    // graph's scale for a recording whose acceleration data arrives while it plays (AVI).
    void RecordingStarted(const FileEntry& entry, std::int32_t date, int hour, int startMinute,
                          int startSecond, bool withGraph);
    // A position notice of the player, in milliseconds.
    void Position(std::int64_t milliseconds);
    // Playback was cleared: the timeline's recording row and the graph empty, and the minute
    // window is forgotten.
    void Clear();

    CKvnTimeLine* timeLine() const { return timeline_; }
    CKvnCalendar* calendar() const { return calendar_; }
    CKvn3GFLine* graph() const { return graph_; }
    const MinuteWindow& minuteWindow() const { return window_; }

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void OnJump(int row, int cell);
    void EndJump();
    int DayOffsetFromRecording(std::int32_t date) const;

    TimelineFileList* fileList_;
    TimelinePlayer* player_;
    PlayChangeState* playChange_;
    int s_;
    CKvnCalendar* calendar_;
    CKvnTimeLine* timeline_;
    CKvn3GFLine* graph_;
    MinuteWindow window_;
    std::int32_t recordingDate_ = 0;  // 0: nothing playing
};

}  // namespace kx
