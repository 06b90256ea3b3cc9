/*
 * Connects the real panels through adapter classes, each implementing one port a panel declares
 * and forwarding to a referenced panel. PanelLinks owns all adapters in one Adapters block. It
 * hands their addresses to the timeline, the file list and the control panel, and it connects the
 * file list's date and export signals. The adapters hold references, so every panel must outlive
 * the links.
 */
#include "app/PanelLinks.h"

#include <algorithm>

#include "app/PlayChange.h"
#include "library/DayMap.h"
#include "ui/export/CExportDlg.h"
#include "ui/library/CFileListDlg.h"
#include "ui/library/FileListPorts.h"
#include "ui/map/CGpsInfoDlg.h"
#include "ui/map/CGpsMapDlg.h"
#include "ui/player/panel/CDispCtrlDlg.h"
#include "ui/player/panel/PanelPorts.h"
#include "ui/timeline/CKvn3GFLine.h"
#include "ui/timeline/CKvnCalendar.h"
#include "ui/timeline/CKvnTimeLine.h"
#include "ui/timeline/CTimeLineDlg.h"
#include "ui/timeline/TimelinePorts.h"

namespace kx {
namespace {

// The file list as the timeline sees it.
class TimelineFileListOf final : public TimelineFileList {
  public:
    explicit TimelineFileListOf(CFileListDlg& files) : files_(files) {}
    std::span<FileEntry* const> ListedRows() const override { return files_.Rows(); }
    int PlayingRow() const override { return files_.playingRow(); }
    void FillMinutes(DayEntry& day, int hour) override { files_.FillMinutes(day.date, hour); }
    // Raises the wait indicator before the play request, so the waiting box shows while the row
    // opens.
    void PlayRow(int row, std::int32_t hhmmss) override {
        ViewerPlayChange().RaiseWait();
        files_.PlayRow(row, hhmmss);
    }
    void SetDateFilter(std::int32_t date) override { files_.SetDateFilter(date); }

  private:
    CFileListDlg& files_;
};

// The timeline as the file list hands it the day map.
class DayMapOfTimeline final : public DayMapReceiver {
  public:
    explicit DayMapOfTimeline(CTimeLineDlg& timeline) : timeline_(timeline) {}
    void SetDayMap(const DayEntry* head, bool reset) override {
        // The timeline only reads the chain; its minutes are filled through the file list.
        timeline_.timeLine()->SetDayMap(const_cast<DayEntry*>(head), reset);
    }

  private:
    CTimeLineDlg& timeline_;
};

// The control panel as the timeline seeks in the playing recording.
class TimelinePlayerOf final : public TimelinePlayer {
  public:
    explicit TimelinePlayerOf(CDispCtrlDlg& control) : control_(control) {}
    void SeekTo(int seconds) override { control_.SeekTo(seconds); }

  private:
    CDispCtrlDlg& control_;
};

// What the control panel tells its neighbours while a recording opens and plays.
class TimelineFeedOf final : public TimelineFeed {
  public:
    explicit TimelineFeedOf(CTimeLineDlg& timeline) : timeline_(timeline) {}
    void RecordingStarted(const FileEntry& entry, int date, int hour, int startMinute,
                          int startSecond, bool withGraph) override {
        timeline_.RecordingStarted(entry, date, hour, startMinute, startSecond, withGraph);
    }
    void Position(std::int64_t ms) override { timeline_.Position(ms); }
    void RecordingClosed() override { timeline_.Clear(); }

  private:
    CTimeLineDlg& timeline_;
};

class GraphFeedOf final : public GraphFeed {
  public:
    explicit GraphFeedOf(CKvn3GFLine& graph) : graph_(graph) {}
    void Load(int duration, const std::uint8_t* samples, std::int64_t length,
              int spanMinutes) override {
        // A negative length: no records to draw, the scale alone is set.
        const bool any = samples && length > 0;
        // A null samples pointer or a non-positive length passes nullptr and 0, so the graph never
        // receives a negative size.
        graph_.Load(duration, any ? samples : nullptr, any ? static_cast<std::size_t>(length) : 0,
                    spanMinutes);
    }

  private:
    CKvn3GFLine& graph_;
};

class GpsMapFeedOf final : public GpsMapFeed {
  public:
    explicit GpsMapFeedOf(CGpsMapDlg& map) : map_(map) {}
    int Update(const MapSample& sample) override { return map_.Update(sample); }
    void Reset() override { map_.Reset(); }
    void Parking(bool parking) override { map_.Parking(parking); }

  private:
    CGpsMapDlg& map_;
};

// The control panel hands the map's change bits (moved, speed text) on as the information
// panel's (position, speed), so all three must agree.
static_assert(kGpsInfoFeedPosition == kGpsInfoPosition && kGpsInfoFeedSpeed == kGpsInfoSpeed);
static_assert(kMarkerMoved == kGpsInfoPosition && kMarkerSpeedText == kGpsInfoSpeed);

class GpsInfoFeedOf final : public GpsInfoFeed {
  public:
    explicit GpsInfoFeedOf(CGpsInfoDlg& info) : info_(info) {}
    // Forwards the fix and the change bits unchanged; the asserts above make the bit values the
    // same on both sides.
    void Update(const GPS_NODE* fix, int what) override { info_.Update(fix, what); }

  private:
    CGpsInfoDlg& info_;
};

// The player found the duration of a listed recording the scan could not measure.
class FileListFeedOf final : public FileListFeed {
  public:
    explicit FileListFeedOf(CFileListDlg& files) : files_(files) {}
    // Finds the row by address, not by name, and ignores an entry no longer listed. The span is
    // clamped to 0-255 to fit the byte field, so 300 minutes is stored as 255.
    void RefreshEntry(const FileEntry& entry, int duration, int spanMinutes) override {
        for (FileEntry* row : files_.Rows()) {
            if (row != &entry) continue;
            row->duration = duration;
            row->spanMinutes = static_cast<std::uint8_t>(std::clamp(spanMinutes, 0, 255));
            return;
        }
    }
    void MarkRepaired(const FileEntry& entry) override {
        // Rows are compared by pointer; every row with that address is marked.
        for (FileEntry* row : files_.Rows())
            if (row == &entry) row->repaired = true;
    }

  private:
    CFileListDlg& files_;
};

}  // namespace

// Holds every adapter in one allocation owned by the links; each member is built from the panel it
// forwards to.
struct PanelLinks::Adapters {
    explicit Adapters(const Panels& panels)
        : fileList(panels.files),
          dayMap(panels.timeline),
          player(panels.control),
          timelineFeed(panels.timeline),
          graphFeed(*panels.timeline.graph()),
          mapFeed(panels.gpsMap),
          infoFeed(panels.gpsInfo),
          fileListFeed(panels.files) {}
    TimelineFileListOf fileList;
    DayMapOfTimeline dayMap;
    TimelinePlayerOf player;
    TimelineFeedOf timelineFeed;
    GraphFeedOf graphFeed;
    GpsMapFeedOf mapFeed;
    GpsInfoFeedOf infoFeed;
    FileListFeedOf fileListFeed;
};

PanelLinks::PanelLinks(const Panels& panels, ViewerSettings& settings, int scale,
                       QWidget* dialogParent)
    : QObject(&panels.files), adapters_(std::make_unique<Adapters>(panels)) {
    CFileListDlg& files = panels.files;
    CTimeLineDlg& timeline = panels.timeline;
    // The addresses handed out point into adapters_, which lives exactly as long as the links.
    timeline.SetFileList(&adapters_->fileList);
    timeline.SetPlayer(&adapters_->player);
    files.SetTimeline(&adapters_->dayMap);
    PanelFeeds feeds;
    feeds.timeline = &adapters_->timelineFeed;
    feeds.graph = &adapters_->graphFeed;
    feeds.map = &adapters_->mapFeed;
    feeds.gpsInfo = &adapters_->infoFeed;
    feeds.fileList = &adapters_->fileListFeed;
    // The control panel reports play changes straight to the shared play change state, not through
    // an adapter.
    feeds.playChange = &ViewerPlayChange();
    panels.control.SetFeeds(feeds);
    CKvnCalendar* calendar = timeline.calendar();
    // The calendar gets the dates once now, and again whenever the file list signals a change.
    calendar->SetDates(files.RecordingDates());
    connect(&files, &CFileListDlg::recordingDatesChanged, calendar,
            [&files, calendar] { calendar->SetDates(files.RecordingDates()); });
    // The connection's context is dialogParent, so the slot is dropped when that widget is
    // destroyed. A null entry opens nothing, and the dialog lives on the stack for the length of
    // Run().
    connect(&files, &CFileListDlg::exportRequested, dialogParent,
            [&settings, scale, dialogParent](FileEntry* entry) {
                if (!entry) return;
                CExportDlg dialog(*entry, settings, scale, dialogParent->window());
                dialog.Run();
            });
}

PanelLinks::~PanelLinks() = default;

}  // namespace kx
