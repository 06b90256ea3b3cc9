#pragma once
// The copy and delete progress dialog: modal, 474 s x 154 s, a list of the finished recordings,
// a bar and a "%d %%" text. It collects the checked rows of the file list, runs the job on a
// thread and closes by itself when the job ends; it cannot be cancelled.
#include <QDialog>
#include <QProgressBar>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "library/FileJobs.h"

class QLabel;

namespace kx {

class CFileListDlg;
class CKvnListCtrl;

// The bar of the job: track and fill in the controls' progress colours.
class CKvnProgress : public QProgressBar {
    Q_OBJECT
  public:
    explicit CKvnProgress(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

class CFileCtrlDlg : public QDialog {
    Q_OBJECT
  public:
    enum class Mode { Copy, Delete };
    // destination: the folder a copy writes to (unused for a delete).
    CFileCtrlDlg(Mode mode, CFileListDlg& list, std::filesystem::path destination, int scale,
                 QWidget* parent);
    ~CFileCtrlDlg() override;

    // Collects the rows, starts the job and runs the dialog until the job has ended.
    void Run();

    Mode mode() const { return mode_; }
    int total() const { return total_; }
    int done() const { return done_; }
    QString PercentText() const;
    CKvnListCtrl* finishedList() const { return finished_; }
    CKvnProgress* bar() const { return bar_; }
    // The recordings whose files could not all be copied or deleted.
    const std::vector<RecordingFailure>& failures() const { return failures_; }
    // Every percentage text shown, in order (what the user saw of the job).
    const std::vector<QString>& shownPercents() const { return shownPercents_; }

    void reject() override {}  // no cancel: the job always runs to its end

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void OnProgress(const ProgressStep& step);
    void OnJobEnd();

    Mode mode_;
    CFileListDlg& list_;
    std::filesystem::path destination_;
    int scale_;
    int total_ = 0;
    int done_ = 0;
    bool ended_ = false;
    CKvnListCtrl* finished_;
    CKvnProgress* bar_;
    QLabel* percent_;
    std::vector<int> copyRows_;
    std::vector<const FileEntry*> copyEntries_;
    std::vector<std::string> deleteNames_;
    CopyJobResult copyResult_;
    DeleteJobResult deleteResult_;
    std::vector<RecordingFailure> failures_;
    std::vector<QString> shownPercents_;
    std::unique_ptr<JobThread> thread_;
};

}  // namespace kx
