// The file list's check boxes and the copy and delete of its rows: of the checked rows through
// the job dialog, of one row from the context menu at once.
#include <QApplication>
#include <algorithm>

#include "base/LanguageTable.h"
#include "base/ViewerSettings.h"
#include "platform/AtomicFile.h"
#include "ui/library/CFileCtrlDlg.h"
#include "ui/library/CFileListDlg.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnListCtrl.h"
#include "ui/skin/CMsgBox.h"

namespace kx {

// True as soon as one row of the list model is checked; an empty list gives false.
bool CFileListDlg::AnyChecked() const {
    const KvnListModel* model = listCtrl_->Model();
    for (int row = 0, n = model->rowCount(); row < n; ++row)
        if (model->Check(row)) return true;
    return false;
}

// Copy and delete stay disabled until at least one row is checked; this runs again after each job
// and each delete, so the buttons follow the shrunken list.
void CFileListDlg::UpdateJobButtons() {
    const bool any = AnyChecked();
    copy_->setEnabled(any);
    delete_->setEnabled(any);
}

// Indices come out in ascending order and are read from the list control, not the model.
std::vector<int> CFileListDlg::CheckedRows() const {
    std::vector<int> rows;
    for (int row = 0, n = listCtrl_->GetItemCount(); row < n; ++row)
        if (listCtrl_->GetCheck(row)) rows.push_back(row);
    return rows;
}

void CFileListDlg::UncheckRow(int row) {
    listCtrl_->SetCheck(row, false);
}

bool CFileListDlg::RefusedDestination(const std::filesystem::path& destination) {
    // Copying the files onto themselves would gain nothing and, file by file, risk them.
    if (!IsSameFile(destination, settings_.recordFolder())) return false;
    // The destination is refused even without a tell port; only the message is skipped.
    if (ask_.tell)
        ask_.tell(this, QString::fromStdString(Text("error_invalid_parameter", kSectionTooltip)),
                  kMsgBoxError);
    return true;
}

void CFileListDlg::ReportFailures(const std::vector<RecordingFailure>& failures) {
    if (failures.empty() || !ask_.tell) return;
    // The message is the unknown-error text followed by one line per failure, e.g. two failures
    // give "<text>\nA.mp4 (reason)\nB.mp4 (reason)".
    QString text = QString::fromStdString(Text("unknown_error", kSectionTooltip));
    for (const RecordingFailure& failure : failures)
        text +=
            QStringLiteral("\n%1 (%2)")
                .arg(QString::fromStdString(failure.name), QString::fromStdString(failure.reason));
    ask_.tell(this, text, kMsgBoxError);
}

void CFileListDlg::RunJob(bool copy, const std::filesystem::path& destination) {
    CFileCtrlDlg dialog(copy ? CFileCtrlDlg::Mode::Copy : CFileCtrlDlg::Mode::Delete, *this,
                        destination, scale_, this);
    // jobRunning_ stays set for the whole modal run, so DeleteRow ignores context-menu deletes
    // meanwhile.
    jobRunning_ = true;
    dialog.Run();
    jobRunning_ = false;
    UpdateJobButtons();
    // The chosen folder is remembered for the next picker even when some files failed.
    if (copy) settings_.SetExportFolder(destination);
    ReportFailures(dialog.failures());
    if (rescanAfterJob_) {
        // The flag is cleared before Scan, so one request gives exactly one rescan.
        rescanAfterJob_ = false;
        Scan();
    }
}

void CFileListDlg::CopyChecked() {
    // Nothing happens without a checked row or without a folder port.
    if (!AnyChecked() || !ask_.folder) return;
    std::optional<std::filesystem::path> destination = ask_.folder(this, settings_.exportFolder());
    if (!destination || RefusedDestination(*destination)) return;
    RunJob(true, *destination);
}

void CFileListDlg::DeleteChecked() {
    if (!AnyChecked()) return;
    // Without a confirm port the delete goes ahead unasked.
    if (ask_.confirm &&
        !ask_.confirm(this, QString::fromStdString(Text("file_delete_message", kSectionMessage))))
        return;
    RunJob(false, {});
}

std::vector<std::string> CFileListDlg::TakeCheckedRowsForDelete() {
    std::vector<std::string> names;
    // Walks from the bottom so that erasing a row never shifts the indices still to visit, and
    // names go in at the front so they come out in list order. E.g. rows 2 and 5 checked with
    // playingRow_ 7: row 5 goes and playingRow_ becomes 6, then row 2 goes and it becomes 5; names
    // are {row 2, row 5}.
    for (int row = listCtrl_->GetItemCount() - 1; row >= 0; --row) {
        if (!listCtrl_->GetCheck(row)) continue;
        // A checked row next to the playing one also stops playback: the row after it when
        // playingCamera_ is 'F', the row before it when 'R'.
        const bool partnerPlays = (playingCamera_ == 'F' && row == playingRow_ + 1) ||
                                  (playingCamera_ == 'R' && row == playingRow_ - 1);
        if (playingRow_ >= 0 && (row == playingRow_ || partnerPlays)) StopPlayback();
        names.insert(names.begin(), rows_[static_cast<std::size_t>(row)]->name);
        listCtrl_->DeleteItem(row);
        rows_.erase(rows_.begin() + row);
        if (playingRow_ > row) --playingRow_;
    }
    return names;
}

void CFileListDlg::FinishDelete(DeleteJobResult result) {
    total_ = result.remaining;
    listCtrl_->SetColumnTitle(0, HeaderText());
    listCtrl_->setAccessibleName(HeaderText());
    // The timeline lets go of the old map before it is freed; the old rows' entries are freed
    // with the result, after the rows and the player have let go of them.
    std::unique_ptr<DayMap> old = std::move(dayMap_);
    dayMap_ = std::move(result.dayMap);
    // The shown position goes back to the first day with no hour chosen.
    currentDay_ = 0;
    currentHour_ = -1;
    // The timeline resets its hour, minute and cell only when nothing plays.
    if (timeline_) timeline_->SetDayMap(dayMap_->head(), playingRow_ < 0);
    old.reset();
    RecomputeDates();
    UpdateJobButtons();
}

void CFileListDlg::RecomputeDates() {
    std::vector<std::int32_t> dates;
    // Dates are gathered from list_, sorted and deduplicated; the signal fires only when that set
    // differs from dates_ with adjacent repeats removed, so a delete that leaves the same days
    // emits nothing.
    for (const FileEntry* entry = list_.head(); entry; entry = entry->next)
        dates.push_back(entry->date);
    std::sort(dates.begin(), dates.end());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    std::vector<std::int32_t> known = dates_;
    known.erase(std::unique(known.begin(), known.end()), known.end());
    if (dates == known) return;
    dates_ = std::move(dates);
    emit recordingDatesChanged();
}

void CFileListDlg::CopyRow(int row) {
    FileEntry* entry = EntryAt(row);
    if (!entry || !ask_.folder) return;
    std::optional<std::filesystem::path> destination = ask_.folder(this, settings_.exportFolder());
    if (!destination || RefusedDestination(*destination)) return;
    const FileEntry* entries[] = {entry};
    // The copy runs synchronously on this thread; the wait cursor covers it and is restored before
    // any error message.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CopyJobResult result = CopyRecordings(entries, settings_.recordFolder(), *destination);
    QApplication::restoreOverrideCursor();
    settings_.SetExportFolder(*destination);
    ReportFailures(result.failures);
}

void CFileListDlg::DeleteRow(int row) {
    FileEntry* entry = EntryAt(row);
    // Ignored while a job dialog runs (jobRunning_), so a single-row delete never overlaps RunJob.
    if (!entry || jobRunning_) return;
    if (ask_.confirm &&
        !ask_.confirm(this, QString::fromStdString(Text("file_delete_message", kSectionMessage))))
        return;
    const bool partnerPlays = (playingCamera_ == 'F' && row == playingRow_ + 1) ||
                              (playingCamera_ == 'R' && row == playingRow_ - 1);
    if (playingRow_ >= 0 && (row == playingRow_ || partnerPlays)) StopPlayback();
    // The row leaves the list control, rows_ and the playing index before its files are deleted,
    // as in TakeCheckedRowsForDelete.
    const std::string names[] = {entry->name};
    listCtrl_->DeleteItem(row);
    rows_.erase(rows_.begin() + row);
    if (playingRow_ > row) --playingRow_;
    DeleteJobResult result =
        DeleteRecordings(list_, names, settings_.recordFolder(), filter_, nullptr);
    // The failures are copied out before result is moved into FinishDelete, so the report can
    // follow the rebuilt list.
    std::vector<RecordingFailure> failures = result.failures;
    FinishDelete(std::move(result));
    ReportFailures(failures);
}

}  // namespace kx
