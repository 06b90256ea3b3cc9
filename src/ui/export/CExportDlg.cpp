/*
 * Exports a recording, or a minute-and-second range of it, to a new file. On construction it reads
 * the source's start and length, then builds the controls, then lays them out. That order matters:
 * BuildControls reads startKnown_, openFailed_, durationSeconds_ and source_, and PlaceControls
 * reads the controls' size hints. OK checks the range, asks for one or two output paths, runs the
 * job with a progress bar and reports the outcome. The hooks replace the message box and the save
 * dialog. While the job runs, reject only raises the cancel flag.
 */
#include "ui/export/CExportDlg.h"

#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTimeEdit>
#include <QTimer>
#include <algorithm>

#include "base/LanguageTable.h"
#include "base/ViewerSettings.h"
#include "platform/AtomicFile.h"
#include "platform/Trace.h"
#include "ui/export/ExportProblemText.h"
#include "ui/skin/BusyTask.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnChkBut.h"
#include "ui/skin/CMsgBox.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinPaint.h"

namespace kx {
namespace {

using skin::LanguageText;

// Geometry, in units of the display scale.
constexpr int kDialogWidth = 320;
constexpr int kMargin = 16;
constexpr int kCaptionWidth = 96;
constexpr int kRowHeight = 24;
constexpr int kPickerIndent = 32;
constexpr int kPickerCaptionWidth = 56;
constexpr int kPickerWidth = 96;
constexpr int kRowGap = 6;
constexpr int kSectionGap = 12;
constexpr int kButtonGap = 8;
constexpr int kProgressHeight = 6;
constexpr int kChannelColumn = 150;
constexpr int kMinButtonWidth = 84;
constexpr int kProgressSteps = 1000;

// Every label of this dialog comes from the tooltip section of the language table.
QString Label(const char* key) {
    return LanguageText(key, kSectionTooltip);
}

std::optional<std::filesystem::path> DesktopSavePath(QWidget* parent,
                                                     const std::filesystem::path& proposed,
                                                     const QString& filter,
                                                     const QString& extension) {
    // Returns nullopt when the dialog is cancelled or has no selection, otherwise the first
    // selected file. setDefaultSuffix adds the extension when the user types a name without one.
    QFileDialog dialog(parent, Label("export"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(extension);
    dialog.setDirectory(QString::fromStdString(proposed.parent_path().string()));
    dialog.selectFile(QString::fromStdString(proposed.filename().string()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

// The border is s pixels and the side padding 2·s, so a scale of 2 gives a 2-pixel border and
// 4-pixel padding.
QString PickerStyle(int s) {
    return QStringLiteral(
               "QTimeEdit { background: rgb(56,56,56); color: rgb(242,242,242);"
               " border: %1px solid rgb(90,90,90); padding: 0 %2px; }"
               "QTimeEdit:disabled { color: rgb(128,133,137); border-color: rgb(70,70,70); }"
               "QTimeEdit:focus { border-color: rgb(57,182,196); }")
        .arg(s)
        .arg(2 * s);
}

}  // namespace

CExportDlg::CExportDlg(const FileEntry& item, ViewerSettings& settings, int scale, QWidget* parent,
                       ExportDlgHooks hooks)
    : QDialog(parent), item_(item), settings_(settings), scale_(scale), hooks_(std::move(hooks)) {
    // The dialog's own item has its next and previous links cleared.
    item_.next = item_.previous = nullptr;
    setObjectName(QStringLiteral("CExportDlg"));
    setAccessibleName(QStringLiteral("CExportDlg"));
    setWindowTitle(Label("export"));
    // Scheme 1 selects AVI. Every other scheme is treated as MP4.
    container_ = item_.scheme == 1 ? kContainerAvi : kContainerMp4;
    sourcePath_ = settings_.recordFolder() / item_.FileName();
    LoadSource();
    BuildControls();
    PlaceControls();
}

CExportDlg::~CExportDlg() = default;

void CExportDlg::LoadSource() {
    // The start time counts as known only when the item's date and time give one. Otherwise
    // openFailed_ is set below.
    if (auto start = RecordingStart(item_.date, item_.time)) {
        startTime_ = *start;
        startKnown_ = true;
    }
    source_ = std::make_unique<ExportSource>(sourcePath_, container_ == kContainerAvi);
    const bool valid = source_->readable();
    durationSeconds_ = source_->durationSeconds();
    // An MP4 longer than the export limit gets length 0, which also marks the open as failed.
    if (container_ == kContainerMp4 && durationSeconds_ > kMaxExportDurationSeconds)
        durationSeconds_ = 0;
    // The dialog is still built after a failure. The error is shown once, from showEvent.
    openFailed_ = !valid || !startKnown_ || durationSeconds_ <= 0;
    if (openFailed_)
        Trace("CExportDlg::OnInitDialog", __LINE__, "cannot read %s\n", sourcePath_.c_str());
}

void CExportDlg::BuildControls() {
    const int s = scale_;
    const QFont font = skin::DialogFont();
    setFont(font);
    auto caption = [this](const QString& text) { return skin::DialogCaption(text, this); };
    startCaption_ = caption(Label("start_time"));
    startValue_ =
        caption(startKnown_ ? QString::fromStdString(StartTimeText(startTime_)) : QString());
    startValue_->setEnabled(!openFailed_);
    lengthCaption_ = caption(Label("file_length"));
    // Renders as minutes, then seconds: 125 s becomes "2 min 5 sec" with this table's words.
    lengthValue_ = caption(QStringLiteral("%1 %2 %3 ")
                               .arg(durationSeconds_ / 60)
                               .arg(Label("min"))
                               .arg(durationSeconds_ % 60) +
                           Label("sec"));
    fromCaption_ = caption(Label("from"));
    toCaption_ = caption(Label("to"));

    auto check = [this](const char* key, bool checked) {
        auto* box = new CKvnChkBut(this);
        box->setText(Label(key));
        box->setAccessibleName(box->text());
        box->SetCheck(checked);
        return box;
    };
    saveSegment_ = check("save_segment", false);
    soundOff_ = check("sound_off", false);
    front_ = check("front", true);
    rear_ = check("rear", true);
    gpsTrack_ = check("gps_track", settings_.exportGpsTrack());

    auto picker = [this, s](QLabel* label) {
        auto* edit = new QTimeEdit(this);
        // No padding around the numbers: a caret at either end must sit in a number, or the
        // arrows and typed digits do nothing.
        edit->setDisplayFormat(QStringLiteral("mm : ss"));
        // The range caps a picker at 59:59, which is 3599 s.
        edit->setTimeRange(QTime(0, 0, 0), QTime(0, 59, 59));
        edit->setCurrentSection(QDateTimeEdit::MinuteSection);
        // Arrow keys and the wheel step the section under the caret; no spin buttons.
        edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
        edit->setAlignment(Qt::AlignCenter);
        edit->setStyleSheet(PickerStyle(s));
        edit->setFont(skin::DialogFont());
        // Pickers start disabled and are enabled only through the save-segment box below.
        edit->setEnabled(false);
        edit->setAccessibleName(label->text());
        label->setBuddy(edit);
        // Each time change refreshes both pickers' accessible descriptions.
        connect(edit, &QTimeEdit::timeChanged, this, &CExportDlg::UpdatePickerNames);
        return edit;
    };
    from_ = picker(fromCaption_);
    to_ = picker(toCaption_);
    // By default the range covers the whole recording, from 0 to its length.
    SetPicker(from_, 0);
    SetPicker(to_, durationSeconds_);
    fromCaption_->setEnabled(false);
    toCaption_->setEnabled(false);
    // The pickers and their captions follow the box's checked state together.
    connect(saveSegment_, &QAbstractButton::toggled, this, [this](bool on) {
        from_->setEnabled(on);
        to_->setEnabled(on);
        fromCaption_->setEnabled(on);
        toCaption_->setEnabled(on);
    });

    const bool isAvi = container_ == kContainerAvi;
    front_->setVisible(isAvi);
    rear_->setVisible(isAvi);
    // A file with one video stream allows no camera choice. Kind codes below 4 count as the front
    // camera.
    if (isAvi && source_->videoStreamCount() == 1) {
        // One camera in the file: the choice is fixed by the item's camera.
        const bool frontCamera = item_.kindCode < 4;
        front_->SetCheck(frontCamera);
        rear_->SetCheck(!frontCamera);
        front_->setEnabled(false);
        rear_->setEnabled(false);
    }
    // After either click, OnChannelClicked makes sure at least one camera stays checked.
    connect(front_, &QAbstractButton::clicked, this, &CExportDlg::OnChannelClicked);
    connect(rear_, &QAbstractButton::clicked, this, &CExportDlg::OnChannelClicked);

    ok_ = new CKvnTextBut(this);
    ok_->SetText(LanguageText("str_yes", kSectionLabel));
    cancel_ = new CKvnTextBut(this);
    cancel_->SetText(LanguageText("str_no", kSectionLabel));
    // OK goes through OnOk so the range is checked first. Cancel goes through the reject override
    // below.
    connect(ok_, &QAbstractButton::clicked, this, &CExportDlg::OnOk);
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);

    progress_ = new QProgressBar(this);
    // 1000 steps let the job's 0 … 1 fraction be shown in tenths of a percent.
    progress_->setRange(0, kProgressSteps);
    progress_->setTextVisible(false);
    progress_->setAccessibleName(Label("export"));
    progress_->setStyleSheet(
        QStringLiteral("QProgressBar { background: rgb(60,60,60); border: none; }"
                       "QProgressBar::chunk { background: rgb(57,182,196); }"));
    progress_->hide();
    UpdatePickerNames();
}

void CExportDlg::PlaceControls() {
    const int s = scale_;
    const int width = kDialogWidth * s;
    const int row = kRowHeight * s;
    int y = kSectionGap * s;
    // Each caption row moves y down by one row plus the row gap.
    auto captionRow = [&](QLabel* caption, QLabel* value) {
        caption->setGeometry(kMargin * s, y, kCaptionWidth * s, row);
        value->setGeometry((kMargin + kCaptionWidth) * s, y,
                           width - (2 * kMargin + kCaptionWidth) * s, row);
        y += row + kRowGap * s;
    };
    captionRow(startCaption_, startValue_);
    captionRow(lengthCaption_, lengthValue_);
    // Between sections the row gap is replaced by the larger section gap.
    y += kSectionGap * s - kRowGap * s;

    const int boxWidth = width - 2 * kMargin * s;
    saveSegment_->setGeometry(kMargin * s, y, boxWidth, row);
    y += row + kRowGap * s;
    for (auto [caption, picker] : {std::pair{fromCaption_, from_}, std::pair{toCaption_, to_}}) {
        caption->setGeometry((kMargin + kPickerIndent) * s, y, kPickerCaptionWidth * s, row);
        picker->setGeometry((kMargin + kPickerIndent + kPickerCaptionWidth) * s, y,
                            kPickerWidth * s, row);
        y += row + kRowGap * s;
    }
    y += kSectionGap * s - kRowGap * s;
    soundOff_->setGeometry(kMargin * s, y, boxWidth, row);
    y += row + kRowGap * s;
    gpsTrack_->setGeometry(kMargin * s, y, boxWidth, row);
    y += row + kRowGap * s;
    // The camera row exists only for AVI, so an MP4 dialog is one row shorter.
    if (container_ == kContainerAvi) {
        front_->setGeometry(kMargin * s, y, (kChannelColumn - kMargin) * s, row);
        rear_->setGeometry(kChannelColumn * s, y, width - (kChannelColumn + kMargin) * s, row);
        y += row + kRowGap * s;
    }
    y += kSectionGap * s;

    const QSize okSize = ok_->sizeHint();
    const QSize cancelSize = cancel_->sizeHint();
    // Both buttons share one width of at least 84·s. Cancel sits against the right margin and OK
    // to its left.
    const int buttonWidth = std::max({okSize.width(), cancelSize.width(), kMinButtonWidth * s});
    const int buttonHeight = std::max(okSize.height(), cancelSize.height());
    const int cancelX = width - kMargin * s - buttonWidth;
    const int okX = cancelX - kButtonGap * s - buttonWidth;
    ok_->setGeometry(okX, y, buttonWidth, buttonHeight);
    cancel_->setGeometry(cancelX, y, buttonWidth, buttonHeight);
    // The progress bar fills the button row from the left margin to one margin before OK, centred
    // vertically in it.
    progress_->setGeometry(kMargin * s, y + (buttonHeight - kProgressHeight * s) / 2,
                           okX - (2 * kMargin) * s, kProgressHeight * s);
    setFixedSize(width, y + buttonHeight + kSectionGap * s);
}

void CExportDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), skin::kDialogBackground);
    // A thin rule under the recording's facts and above the buttons.
    painter.setPen(QPen(skin::kDialogRule, scale_));
    const int s = scale_;
    // The rules sit in the section gaps. They follow the geometry set in PlaceControls, so moving
    // those controls moves them.
    const int first = lengthValue_->geometry().bottom() + (kSectionGap / 2 + 1) * s;
    const int last = ok_->geometry().top() - (kSectionGap / 2) * s;
    painter.drawLine(kMargin * s, first, width() - kMargin * s, first);
    painter.drawLine(kMargin * s, last, width() - kMargin * s, last);
}

void CExportDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The flag limits the message to the first show. The zero-delay timer opens the message box
    // from the event loop, after this show event has finished.
    if (openFailed_ && !openFailureShown_) {
        openFailureShown_ = true;
        QTimer::singleShot(0, this, [this] {
            Message(ExportFailureText(ExportProblem::kSourceUnreadable), kMsgBoxExclamation);
        });
    }
}

int CExportDlg::Run() {
    return exec();
}

QString CExportDlg::startTimeText() const {
    return startValue_->text();
}
QString CExportDlg::lengthText() const {
    return lengthValue_->text();
}

void CExportDlg::SetPicker(QTimeEdit* picker, int totalSeconds) {
    // A negative count is shown as 00:00.
    if (totalSeconds < 0) totalSeconds = 0;
    // Minutes wrap at 60, so 3725 s shows as 02:05.
    picker->setTime(QTime(0, totalSeconds / 60 % 60, totalSeconds % 60));
}

int CExportDlg::PickerSeconds(const QTimeEdit* picker) {
    const QTime time = picker->time();
    // Hours are ignored. The picker range never goes past 59:59.
    return time.minute() * 60 + time.second();
}

void CExportDlg::UpdatePickerNames() {
    for (QTimeEdit* picker : {from_, to_})
        picker->setAccessibleDescription(
            QString::fromStdString(MinuteSecondText(PickerSeconds(picker))));
}

void CExportDlg::OnChannelClicked() {
    // Unchecking the last camera checks front again.
    if (!front_->GetCheck() && !rear_->GetCheck()) front_->SetCheck(true);
}

int CExportDlg::Message(const QString& text, int style) {
    // The hook, when set, takes the place of the message box.
    if (hooks_.message) return hooks_.message(this, text, style);
    return KvnMessageBox(text, style, this);
}

std::optional<std::filesystem::path> CExportDlg::ChooseSavePath(
    const std::filesystem::path& proposed) {
    const QString filter = QString::fromLatin1(ExportFilter(container_));
    const QString extension = QString::fromLatin1(ExportExtension(container_));
    if (hooks_.chooseSavePath) return hooks_.chooseSavePath(this, proposed, filter, extension);
    return DesktopSavePath(this, proposed, filter, extension);
}

void CExportDlg::ChooseCameras(ExportRequest& request) {
    const bool front = front_->GetCheck(), rear = rear_->GetCheck();
    // Only front gives front, both give both, and only rear gives rear.
    request.cameras = !rear   ? ExportCameras::kFront
                      : front ? ExportCameras::kBoth
                              : ExportCameras::kRear;
    // A second path is asked only for both cameras in a file with at least two video streams.
    if (request.cameras != ExportCameras::kBoth || source_->videoStreamCount() < 2) return;
    // Both names are chosen before anything is written: the pair is put in place as one.
    std::optional<std::filesystem::path> rearOutput =
        ChooseSavePath(RearOutputPath(request.output));
    // A rear path equal to the source is refused, and the export falls back to the front camera
    // alone.
    if (rearOutput && IsSameFile(*rearOutput, sourcePath_)) {
        Message(LanguageText("error_invalid_parameter", kSectionTooltip), kMsgBoxExclamation);
        rearOutput.reset();
    }
    if (rearOutput)
        request.rearOutput = *rearOutput;
    else
        request.cameras = ExportCameras::kFront;
}

ExportResult CExportDlg::RunJob(const ExportRequest& request) {
    ExportResult result;
    // The flag is cleared for each job and handed to it through control.cancel. reject sets it
    // while the dialog is disabled.
    cancelRequested_ = false;
    ExportControl control;
    control.cancel = &cancelRequested_;
    QProgressBar* bar = progress_;
    // Progress is posted as a queued call, so the bar is set on its own thread whichever thread
    // reports. A fraction of 0.5 sets 500.
    control.progress = [bar](double done) {
        const int value = static_cast<int>(done * kProgressSteps);
        QMetaObject::invokeMethod(
            bar, [bar, value] { bar->setValue(value); }, Qt::QueuedConnection);
    };
    progress_->setValue(0);
    progress_->show();
    RunBusy(this, [&] { result = RunExportJob(*source_, request, control); });
    progress_->hide();
    // Traces a failed job, a finished track export with no GPS fixes in the range, or any other
    // result that is not ok.
    if (result.status != ExportStatus::kDone)
        Trace("CExportDlg::OnOK", __LINE__, "export of %s: %s\n", sourcePath_.c_str(),
              result.error.c_str());
    else if (result.trackResult.status == SegmentGpxStatus::kNoFixes && request.gpsTrack)
        // Nothing to map: the clip goes without a track file.
        Trace("CExportDlg::OnOK", __LINE__, "no GPS fixes in %d-%d s of %s\n", request.fromSecond,
              request.toSecond, sourcePath_.c_str());
    else if (!result.ok())
        Trace("CExportDlg::OnOK", __LINE__, "%s\n", result.error.c_str());
    return result;
}

void CExportDlg::OnOk() {
    const int start = PickerSeconds(from_);
    const int end = PickerSeconds(to_);
    // Rejects an end past the length and an empty or reversed range, and focuses the picker at
    // fault. For a 90 s file, 0:30 … 2:00 focuses the "to" picker. With the box unchecked the
    // pickers hold 0 and the length, so the whole file passes. A length of 0 fails here, since
    // start >= end.
    if (durationSeconds_ < end || start >= end) {
        Message(LanguageText("error_invalid_parameter", kSectionTooltip), kMsgBoxExclamation);
        (durationSeconds_ < end ? to_ : from_)->setFocus();
        return;
    }

    const bool isAvi = container_ == kContainerAvi;
    const bool front = front_->GetCheck();
    // An MP4 is always named as front camera. An AVI follows the front box.
    const std::string proposedName =
        ProposedExportName(container_, item_.name, startTime_, start, !isAvi || front) + "." +
        ExportExtension(container_);
    std::optional<std::filesystem::path> output =
        ChooseSavePath(settings_.exportFolder() / proposedName);
    // Cancelling the save dialog leaves this dialog open with nothing written.
    if (!output) return;
    // Writing the recording over itself would destroy it while it is read.
    if (IsSameFile(*output, sourcePath_)) {
        Message(LanguageText("error_invalid_parameter", kSectionTooltip), kMsgBoxExclamation);
        return;
    }

    // The GPS choice is remembered before the job runs, whatever its outcome.
    settings_.SetExportGpsTrack(gpsTrack_->GetCheck());
    ExportRequest request;
    request.fromSecond = start;
    request.toSecond = end;
    request.withSound = !soundOff_->GetCheck();
    request.output = *output;
    request.gpsTrack = gpsTrack_->GetCheck();
    request.replaceExisting = true;  // the save dialog asked before an existing file
    if (isAvi) ChooseCameras(request);
    const ExportResult result = RunJob(request);

    // The output folder is remembered even after a failed or cancelled export.
    const std::filesystem::path folder = OutputFolder(*output);
    if (!folder.empty()) settings_.SetExportFolder(folder);
    lastExportOk_ = result.ok();
    // A cancelled job closes the dialog through the base reject, with no failure message.
    if (result.status == ExportStatus::kCancelled) {
        QDialog::reject();
        return;
    }
    // A failure is reported, yet the dialog is still accepted. lastExportOk_ tells the caller how
    // it went.
    if (!lastExportOk_) Message(ExportFailureText(result.problem), kMsgBoxExclamation);
    accept();
}

void CExportDlg::reject() {
    // While the dialog is disabled, closing it only sets cancelRequested_, which RunJob passes to
    // the job as control.cancel.
    if (isEnabled())
        QDialog::reject();
    else
        cancelRequested_ = true;
}

}  // namespace kx
