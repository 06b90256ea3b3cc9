#include "app/PanelLinks.h"

#include "app/PlayChange.h"
#include "export/CExportDlg.h"
#include "library/DayMap.h"
#include "library/panels/CFileListDlg.h"
#include "library/panels/FileListPorts.h"
#include "player/timeline/CKvnCalendar.h"
#include "player/timeline/CKvnTimeLine.h"
#include "player/timeline/CTimeLineDlg.h"
#include "player/timeline/TimelinePorts.h"

namespace kx {
namespace {

// The file list as the timeline sees it.
class TimelineFileListOf final : public TimelineFileList {
  public:
    explicit TimelineFileListOf(CFileListDlg& files) : files_(files) {}
    bool PlayChangeBusy() const override { return ViewerPlayChange().busy(); }
    void SetPlayChangeBusy(bool busy) override { ViewerPlayChange().SetBusy(busy); }
    std::span<FileEntry* const> ListedRows() const override { return files_.Rows(); }
    int PlayingRow() const override { return files_.playingRow(); }
    void FillMinutes(DayEntry& day, int hour) override { files_.FillMinutes(day.date, hour); }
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

}  // namespace

struct PanelLinks::Adapters {
    Adapters(CFileListDlg& files, CTimeLineDlg& timeline) : fileList(files), dayMap(timeline) {}
    TimelineFileListOf fileList;
    DayMapOfTimeline dayMap;
};

PanelLinks::PanelLinks(CFileListDlg& files, CTimeLineDlg& timeline, ViewerSettings& settings,
                       int scale, QWidget* dialogParent)
    : QObject(&files), adapters_(std::make_unique<Adapters>(files, timeline)) {
    timeline.SetFileList(&adapters_->fileList);
    files.SetTimeline(&adapters_->dayMap);
    CKvnCalendar* calendar = timeline.calendar();
    calendar->SetDates(files.RecordingDates());
    connect(&files, &CFileListDlg::recordingDatesChanged, calendar,
            [&files, calendar] { calendar->SetDates(files.RecordingDates()); });
    connect(&files, &CFileListDlg::exportRequested, dialogParent,
            [&settings, scale, dialogParent](FileEntry* entry) {
                if (!entry) return;
                CExportDlg dialog(*entry, settings, scale, dialogParent->window());
                dialog.Run();
            });
}

PanelLinks::~PanelLinks() = default;

}  // namespace kx
