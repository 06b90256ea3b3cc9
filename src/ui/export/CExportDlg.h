#pragma once
// The segment export dialog: saves a recording, or a minutes:seconds range of it, as a new
// file, front and rear camera of an AVI into two files, on request with the range's GPS track
// beside the (front) clip. The dialog asks for the range and the names; the export job does
// the work on a worker thread while the dialog shows busy and its progress. Closing the busy
// dialog cancels the job.
#include <QDialog>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "library/FileEntry.h"
#include "player/ExportJob.h"
#include "player/ExportNames.h"

class QLabel;
class QProgressBar;
class QTimeEdit;

namespace kx {

class CKvnChkBut;
class CKvnTextBut;
class ViewerSettings;

// What the dialog asks of the desktop; tests replace both.
struct ExportDlgHooks {
    // The save-file dialog: proposed path, filter ("MP4 (*.mp4)") and default extension; the
    // chosen path, or nothing when cancelled. The default asks before overwriting.
    std::function<std::optional<std::filesystem::path>(
        QWidget* parent, const std::filesystem::path& proposed, const QString& filter,
        const QString& extension)>
        chooseSavePath;
    // The message box (text, style of CMsgBox); the default is KvnMessageBox.
    std::function<int(QWidget* parent, const QString& text, int style)> message;
};

// The longest recording measured; a longer duration is taken as unknown.
inline constexpr int kMaxExportDurationSeconds = 185;

class CExportDlg : public QDialog {
    Q_OBJECT
  public:
    // item is the file-list entry; its file lies in settings.recordFolder(). The proposed
    // output goes to settings.exportFolder(), and a new folder is remembered there.
    CExportDlg(const FileEntry& item, ViewerSettings& settings, int scale, QWidget* parent,
               ExportDlgHooks hooks = {});
    ~CExportDlg() override;

    // Runs the dialog modally: QDialog::Accepted after an export was attempted.
    int Run();

    int durationSeconds() const { return durationSeconds_; }
    const std::filesystem::path& sourcePath() const { return sourcePath_; }
    QString startTimeText() const;
    QString lengthText() const;
    bool lastExportOk() const { return lastExportOk_; }

    CKvnChkBut* saveSegmentBox() const { return saveSegment_; }
    CKvnChkBut* soundOffBox() const { return soundOff_; }
    CKvnChkBut* frontBox() const { return front_; }
    CKvnChkBut* rearBox() const { return rear_; }
    CKvnChkBut* gpsTrackBox() const { return gpsTrack_; }
    QTimeEdit* fromPicker() const { return from_; }
    QTimeEdit* toPicker() const { return to_; }
    CKvnTextBut* okButton() const { return ok_; }
    CKvnTextBut* cancelButton() const { return cancel_; }
    QLabel* startTimeLabel() const { return startValue_; }

    // Sets a picker to minutes:seconds (tests, and the opening).
    static void SetPicker(QTimeEdit* picker, int totalSeconds);
    static int PickerSeconds(const QTimeEdit* picker);

    // The OK handling: range check, save dialog(s), export, message, close.
    void OnOk();
    // Closing while the dialog is busy (disabled) cancels the export instead: the dialog closes
    // when the work has stopped, leaving no clip.
    void reject() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void LoadSource();
    void BuildControls();
    void PlaceControls();
    void OnChannelClicked();
    void UpdatePickerNames();
    int Message(const QString& text, int style);
    std::optional<std::filesystem::path> ChooseSavePath(const std::filesystem::path& proposed);
    // The cameras of an AVI export and, for both of a two-camera file, the rear clip's name,
    // asked for before anything is written. A declined rear name leaves the front clip alone.
    void ChooseCameras(ExportRequest& request);
    ExportResult RunJob(const ExportRequest& request);

    FileEntry item_;
    ViewerSettings& settings_;
    int scale_;
    ExportDlgHooks hooks_;
    int container_ = kContainerMp4;
    std::filesystem::path sourcePath_;
    std::time_t startTime_ = 0;
    bool startKnown_ = false;
    int durationSeconds_ = 0;
    bool openFailed_ = false;
    bool openFailureShown_ = false;
    bool lastExportOk_ = false;
    std::unique_ptr<ExportSource> source_;
    std::atomic<bool> cancelRequested_{false};

    QLabel* startCaption_ = nullptr;
    QLabel* startValue_ = nullptr;
    QLabel* lengthCaption_ = nullptr;
    QLabel* lengthValue_ = nullptr;
    QLabel* fromCaption_ = nullptr;
    QLabel* toCaption_ = nullptr;
    CKvnChkBut* saveSegment_ = nullptr;
    CKvnChkBut* soundOff_ = nullptr;
    CKvnChkBut* front_ = nullptr;
    CKvnChkBut* rear_ = nullptr;
    CKvnChkBut* gpsTrack_ = nullptr;
    QTimeEdit* from_ = nullptr;
    QTimeEdit* to_ = nullptr;
    CKvnTextBut* ok_ = nullptr;
    CKvnTextBut* cancel_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

}  // namespace kx
