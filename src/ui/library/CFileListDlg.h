#pragma once
// The file list panel: the record folder's path with a folder button, the camera and kind
// filter buttons, the recordings newest first with check boxes, and "Copy to" and "Delete".
// A double-click (or Enter) plays a row: the play request goes to the main view, which hands
// it to the player. A right-click offers export, copy and delete of one row.
#include <QWidget>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "library/CFileList.h"
#include "library/DayMap.h"
#include "library/FileJobs.h"
#include "library/ListFilter.h"
#include "player/PlayChangeState.h"
#include "player/PlayRequest.h"
#include "ui/library/FileListPorts.h"

namespace kx {

class CKvnImgBut;
class CKvnListCtrl;
class CKvnMenu;
class CKvnTextBut;
class CKvnToolTip;
class ViewerSettings;

// The filter buttons in order: front, rear, normal, event, parking, manual (hidden, always on).
inline constexpr int kFilterCount = 6;
inline constexpr int kFilterFront = 0;
inline constexpr int kFilterRear = 1;
inline constexpr int kFilterManual = 5;
// The list's check notice (its WM_COMMAND id).
inline constexpr int kFileListControlId = 1020;
// The main view reaches it through its FileListPort (PlayNext, ForgetPlayingRow, Rescan).
class CFileListDlg : public QWidget {
    Q_OBJECT
  public:
    // view receives the play requests (PlayRequestEvent); playChange may be null.
    CFileListDlg(ViewerSettings& settings, QObject* view, PlayChangeState* playChange, int scale,
                 QWidget* parent);
    ~CFileListDlg() override;

    // The timeline receives the current day map at once and every new one after it.
    void SetTimeline(DayMapReceiver* timeline);
    void SetAsk(FileListAsk ask) { ask_ = std::move(ask); }

    // Issues the play request for the next recording in time of the playing one's camera;
    // false when there is none.
    bool PlayNext();
    void ForgetPlayingRow();
    // The listed entry of the same file as copy (a play request's); null when none is listed.
    FileEntry* FindListed(const FileEntry& copy) const;

    // Scans the record folder, writes the total, clears the date filter and fills the list.
    void Scan();
    // Rebuilds the rows from the list model under the current filters.
    void Fill();
    // The calendar's entry: 0 shows every date; refills when it changes.
    void SetDateFilter(std::int32_t date);
    std::int32_t dateFilter() const { return filter_.date; }
    // Days with recordings (ascending, a date met apart in the scan may stand twice), for the
    // calendar's Set dates; recordingDatesChanged() tells when they change.
    const std::vector<std::int32_t>& RecordingDates() const { return dates_; }
    // Turns a filter button on or off as a click does.
    void SetFilter(int which, bool on);
    bool FilterOn(int which) const;

    // Plays a row as a double-click does (ignored while busy); a click on the playing row
    // restarts it.
    void ActivateRow(int row);
    // Makes a row the playing row, scrolls to it and issues its play request from start time
    // hhmmss (for the timeline's choice of a recording by time); continuing: Play next's
    // choice rather than the user's.
    void PlayRow(int row, std::int32_t startTime, bool continuing = false);
    // After the player measured an entry's duration: marks its minutes in the day map.
    void MarkEntry(const FileEntry& entry);
    // Works out the minutes of one hour of a listed day for the timeline.
    void FillMinutes(std::int32_t date, int hour);

    // The rows' entries in list order, the playing row (-1 none) and its camera (F, R, N;
    // 0 when nothing plays).
    std::span<FileEntry* const> Rows() const { return rows_; }
    int playingRow() const { return playingRow_; }
    char playingCamera() const { return playingCamera_; }
    int totalCount() const { return total_; }
    const DayMap* dayMap() const { return dayMap_.get(); }
    const CFileList& listModel() const { return list_; }
    QString HeaderText() const;

    // The copy and delete of the checked rows, as "Copy to" and "Delete" do them (after their
    // question), and of one row, as the context menu does.
    void CopyChecked();
    void DeleteChecked();
    void CopyRow(int row);
    void DeleteRow(int row);
    bool AnyChecked() const;

    CKvnListCtrl* listCtrl() const { return listCtrl_; }
    CKvnImgBut* filterButton(int which) const { return filters_[static_cast<std::size_t>(which)]; }
    CKvnImgBut* folderButton() const { return folder_; }
    CKvnTextBut* copyButton() const { return copy_; }
    CKvnTextBut* deleteButton() const { return delete_; }
    CKvnMenu* contextMenu() const { return menu_; }
    CKvnToolTip* rowToolTip() const { return toolTip_; }
    QRect PathBox() const;
    // What the path box shows: the record folder, or that no card is there when the folder
    // does not exist (as of the last scan).
    const QString& PathText() const { return pathText_; }
    // Asks for a new record folder as the folder button does.
    void ChooseFolder();

  signals:
    // The context menu's export: the segment export dialog opens for the entry.
    void exportRequested(kx::FileEntry* entry);
    // After a scan, and after a delete that changed the days with recordings.
    void recordingDatesChanged();

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    friend class CFileCtrlDlg;

    FileEntry* EntryAt(int row) const;
    char CameraLetterOf(const FileEntry& entry) const;
    void RequestPlay(int row, std::int32_t startTime, bool continuing = false);
    void StopPlayback();
    void SetPlayingRow(int row);
    void UpdateJobButtons();
    void OnMenuCommand(std::intptr_t row, std::intptr_t command);
    void ShowRowToolTip(int row);
    QString FolderText() const;
    void UpdatePathText();
    bool RefusedDestination(const std::filesystem::path& destination);
    void ReportFailures(const std::vector<RecordingFailure>& failures);
    void RunJob(bool copy, const std::filesystem::path& destination);

    // The job dialog's side.
    // Delete: from the last checked row to the first, stops playback of a row or its partner,
    // removes the rows and returns their names in list order.
    std::vector<std::string> TakeCheckedRowsForDelete();
    // Copy: the checked rows from the top.
    std::vector<int> CheckedRows() const;
    void UncheckRow(int row);
    // Takes over what a delete left: the total, the new day map and the freed entries.
    void FinishDelete(DeleteJobResult result);
    void RecomputeDates();

    ViewerSettings& settings_;
    QObject* view_;
    PlayChangeState* playChange_;
    DayMapReceiver* timeline_ = nullptr;
    FileListAsk ask_;
    int scale_;

    CFileList list_;
    std::unique_ptr<DayMap> dayMap_;
    std::vector<FileEntry*> rows_;
    ListFilter filter_;
    std::vector<std::int32_t> dates_;
    int total_ = 0;
    QString pathText_;
    int playingRow_ = -1;
    char playingCamera_ = 0;
    std::int32_t currentDay_ = 0;
    int currentHour_ = -1;
    // A job thread works on the list model: refills wait for its end.
    bool jobRunning_ = false;
    bool rescanAfterJob_ = false;

    std::array<CKvnImgBut*, kFilterCount> filters_{};
    CKvnImgBut* folder_;
    CKvnListCtrl* listCtrl_;
    CKvnTextBut* copy_;
    CKvnTextBut* delete_;
    CKvnMenu* menu_;
    CKvnToolTip* toolTip_;
};

}  // namespace kx
