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
#include "containers/AviExport.h"
#include "containers/AviReader.h"
#include "containers/Mp4Writer.h"
#include "platform/AtomicFile.h"
#include "platform/Trace.h"
#include "player/SegmentGpx.h"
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

QString Label(const char* key) {
    return LanguageText(key, kSectionTooltip);
}

std::optional<std::filesystem::path> DesktopSavePath(QWidget* parent,
                                                     const std::filesystem::path& proposed,
                                                     const QString& filter,
                                                     const QString& extension) {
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
    item_.next = item_.previous = nullptr;
    setObjectName(QStringLiteral("CExportDlg"));
    setAccessibleName(QStringLiteral("CExportDlg"));
    setWindowTitle(Label("export"));
    for (MP4FILE& file : files_) file.gpsLength = file.accLength = -1;
    container_ = item_.scheme == 1 ? kContainerAvi : kContainerMp4;
    sourcePath_ = settings_.recordFolder() / item_.FileName();
    LoadSource();
    BuildControls();
    PlaceControls();
}

CExportDlg::~CExportDlg() {
    ReleaseMP4(files_[0]);
    ReleaseMP4(files_[1]);
}

void CExportDlg::LoadSource() {
    if (auto start = RecordingStart(item_.date, item_.time)) {
        startTime_ = *start;
        startKnown_ = true;
    }
    bool valid = false;
    if (container_ == kContainerMp4) {
        valid = ValidMP4(sourcePath_, files_, true) == 1;
        if (valid) {
            durationSeconds_ = GetDurationSeconds(files_[0]);
            if (durationSeconds_ > kMaxExportDurationSeconds) durationSeconds_ = 0;
        }
    } else {
        valid = ValidAVI(sourcePath_, aviInfo_) == 1;
        if (valid) durationSeconds_ = static_cast<int>(AviDurationSeconds(aviInfo_.mainHeader));
    }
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
        edit->setTimeRange(QTime(0, 0, 0), QTime(0, 59, 59));
        edit->setCurrentSection(QDateTimeEdit::MinuteSection);
        // Arrow keys and the wheel step the section under the caret; no spin buttons.
        edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
        edit->setAlignment(Qt::AlignCenter);
        edit->setStyleSheet(PickerStyle(s));
        edit->setFont(skin::DialogFont());
        edit->setEnabled(false);
        edit->setAccessibleName(label->text());
        label->setBuddy(edit);
        connect(edit, &QTimeEdit::timeChanged, this, &CExportDlg::UpdatePickerNames);
        return edit;
    };
    from_ = picker(fromCaption_);
    to_ = picker(toCaption_);
    SetPicker(from_, 0);
    SetPicker(to_, durationSeconds_);
    fromCaption_->setEnabled(false);
    toCaption_->setEnabled(false);
    connect(saveSegment_, &QAbstractButton::toggled, this, [this](bool on) {
        from_->setEnabled(on);
        to_->setEnabled(on);
        fromCaption_->setEnabled(on);
        toCaption_->setEnabled(on);
    });

    const bool isAvi = container_ == kContainerAvi;
    front_->setVisible(isAvi);
    rear_->setVisible(isAvi);
    if (isAvi && aviInfo_.videoStreamCount == 1) {
        // One camera in the file: the choice is fixed by the item's camera.
        const bool frontCamera = item_.kindCode < 4;
        front_->SetCheck(frontCamera);
        rear_->SetCheck(!frontCamera);
        front_->setEnabled(false);
        rear_->setEnabled(false);
    }
    connect(front_, &QAbstractButton::clicked, this, &CExportDlg::OnChannelClicked);
    connect(rear_, &QAbstractButton::clicked, this, &CExportDlg::OnChannelClicked);

    ok_ = new CKvnTextBut(this);
    ok_->SetText(LanguageText("str_yes", kSectionLabel));
    cancel_ = new CKvnTextBut(this);
    cancel_->SetText(LanguageText("str_no", kSectionLabel));
    connect(ok_, &QAbstractButton::clicked, this, &CExportDlg::OnOk);
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);

    progress_ = new QProgressBar(this);
    progress_->setRange(0, 0);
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
    auto captionRow = [&](QLabel* caption, QLabel* value) {
        caption->setGeometry(kMargin * s, y, kCaptionWidth * s, row);
        value->setGeometry((kMargin + kCaptionWidth) * s, y,
                           width - (2 * kMargin + kCaptionWidth) * s, row);
        y += row + kRowGap * s;
    };
    captionRow(startCaption_, startValue_);
    captionRow(lengthCaption_, lengthValue_);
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
    if (container_ == kContainerAvi) {
        front_->setGeometry(kMargin * s, y, (kChannelColumn - kMargin) * s, row);
        rear_->setGeometry(kChannelColumn * s, y, width - (kChannelColumn + kMargin) * s, row);
        y += row + kRowGap * s;
    }
    y += kSectionGap * s;

    const QSize okSize = ok_->sizeHint();
    const QSize cancelSize = cancel_->sizeHint();
    const int buttonWidth = std::max({okSize.width(), cancelSize.width(), kMinButtonWidth * s});
    const int buttonHeight = std::max(okSize.height(), cancelSize.height());
    const int cancelX = width - kMargin * s - buttonWidth;
    const int okX = cancelX - kButtonGap * s - buttonWidth;
    ok_->setGeometry(okX, y, buttonWidth, buttonHeight);
    cancel_->setGeometry(cancelX, y, buttonWidth, buttonHeight);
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
    const int first = lengthValue_->geometry().bottom() + (kSectionGap / 2 + 1) * s;
    const int last = ok_->geometry().top() - (kSectionGap / 2) * s;
    painter.drawLine(kMargin * s, first, width() - kMargin * s, first);
    painter.drawLine(kMargin * s, last, width() - kMargin * s, last);
}

void CExportDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (openFailed_ && !openFailureShown_) {
        openFailureShown_ = true;
        QTimer::singleShot(0, this, [this] {
            Message(LanguageText("unknown_error", kSectionTooltip), kMsgBoxExclamation);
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
    if (totalSeconds < 0) totalSeconds = 0;
    picker->setTime(QTime(0, totalSeconds / 60 % 60, totalSeconds % 60));
}

int CExportDlg::PickerSeconds(const QTimeEdit* picker) {
    const QTime time = picker->time();
    return time.minute() * 60 + time.second();
}

void CExportDlg::UpdatePickerNames() {
    for (QTimeEdit* picker : {from_, to_})
        picker->setAccessibleDescription(
            QString::fromStdString(MinuteSecondText(PickerSeconds(picker))));
}

void CExportDlg::OnChannelClicked() {
    if (!front_->GetCheck() && !rear_->GetCheck()) front_->SetCheck(true);
}

int CExportDlg::Message(const QString& text, int style) {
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

bool CExportDlg::ExportAviStream(const std::filesystem::path& output, int start, int end,
                                 bool rear) {
    bool ok = false;
    const bool withSound = !soundOff_->GetCheck();
    // The rear selection is the file's only stream when it holds one, else the second.
    const bool firstVideo = !rear || aviInfo_.videoStreamCount == 1;
    const bool otherVideo = !firstVideo;
    progress_->show();
    RunBusy(this, [&] {
        UniqueFile source = OpenFile(sourcePath_, "rb");
        if (!source) {
            Trace("CExportDlg::OnOK", __LINE__, "cannot open %s\n", sourcePath_.c_str());
            return;
        }
        ok = ExportAVI(source.get(), output, aviInfo_, start, end, withSound, firstVideo,
                       otherVideo) == 1;
    });
    progress_->hide();
    if (!ok) Trace("CExportDlg::OnOK", __LINE__, "ExportAVI failed: %s\n", output.c_str());
    return ok;
}

bool CExportDlg::ExportGpsTrack(const std::filesystem::path& clip, int start, int end) {
    std::filesystem::path gpx = clip;
    gpx.replace_extension(".gpx");
    // A clip the user named *.gpx is not replaced by its track: the track gets a longer name.
    if (IsSameFile(gpx, clip)) gpx += ".gpx";
    SegmentGpxResult result;
    progress_->show();
    RunBusy(this, [&] {
        result =
            WriteSegmentGpx(sourcePath_, std::int64_t{start} * 1000, std::int64_t{end} * 1000, gpx);
    });
    progress_->hide();
    switch (result.status) {
        case SegmentGpxStatus::kWritten:
            return true;
        case SegmentGpxStatus::kNoFixes:
            // Nothing to map: the clip goes without a track file.
            Trace("CExportDlg::OnOK", __LINE__, "no GPS fixes in %d-%d s of %s\n", start, end,
                  sourcePath_.c_str());
            return true;
        case SegmentGpxStatus::kFailed:
            break;
    }
    Trace("CExportDlg::OnOK", __LINE__, "GPS track %s failed: %s\n", gpx.c_str(),
          result.error.c_str());
    return false;
}

void CExportDlg::OnOk() {
    const int start = PickerSeconds(from_);
    const int end = PickerSeconds(to_);
    if (durationSeconds_ < end || start >= end) {
        Message(LanguageText("error_invalid_parameter", kSectionTooltip), kMsgBoxExclamation);
        (durationSeconds_ < end ? to_ : from_)->setFocus();
        return;
    }

    const bool isAvi = container_ == kContainerAvi;
    const bool front = front_->GetCheck();
    const std::string proposedName =
        ProposedExportName(container_, item_.name, startTime_, start, !isAvi || front) + "." +
        ExportExtension(container_);
    std::optional<std::filesystem::path> output =
        ChooseSavePath(settings_.exportFolder() / proposedName);
    if (!output) return;
    // Writing the recording over itself would destroy it while it is read.
    if (IsSameFile(*output, sourcePath_)) {
        Message(LanguageText("error_invalid_parameter", kSectionTooltip), kMsgBoxExclamation);
        return;
    }

    settings_.SetExportGpsTrack(gpsTrack_->GetCheck());
    bool ok = true;
    std::filesystem::path folder = OutputFolder(*output);
    if (isAvi) {
        if (front) ok = ExportAviStream(*output, start, end, false);
        if (ok && rear_->GetCheck()) {
            std::optional<std::filesystem::path> rearOutput = *output;
            if (front) {
                rearOutput = ChooseSavePath(RearOutputPath(output->string()));
                if (rearOutput && IsSameFile(*rearOutput, sourcePath_)) {
                    Message(LanguageText("error_invalid_parameter", kSectionTooltip),
                            kMsgBoxExclamation);
                    rearOutput.reset();
                }
            }
            if (rearOutput) ok = ExportAviStream(*rearOutput, start, end, true);
        }
    } else {
        RecordingExport result;
        const bool withSound = !soundOff_->GetCheck();
        progress_->show();
        RunBusy(this, [&] {
            result = ExportMp4Recording(sourcePath_, files_, start, end, withSound, *output);
        });
        progress_->hide();
        ok = result.ok;
        if (!ok)
            Trace("CExportDlg::OnOK", __LINE__, "export of %s failed: %s\n", sourcePath_.c_str(),
                  result.error.c_str());
    }

    // One track per export, beside the file the save dialog was first answered with (the
    // front file of an AVI exported with both cameras).
    if (ok && gpsTrack_->GetCheck()) ok = ExportGpsTrack(*output, start, end);

    if (!folder.empty()) settings_.SetExportFolder(folder);
    lastExportOk_ = ok;
    if (!ok) Message(LanguageText("unknown_error", kSectionTooltip), kMsgBoxExclamation);
    accept();
}

void CExportDlg::reject() {
    if (isEnabled()) QDialog::reject();
}

}  // namespace kx
