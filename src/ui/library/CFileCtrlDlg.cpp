/*
 * Runs a copy or delete of the file list's checked recordings on a JobThread while a modal dialog
 * with no close button lists each finished file and shows progress. Run takes the rows from
 * CFileListDlg, starts the thread and enters exec. Progress reports from the worker are queued to
 * the dialog as OnProgress calls. The end callback posts CommandOk, which event turns into
 * OnJobEnd after the queued progress is drained. OnJobEnd joins the thread, keeps the failures,
 * hands a delete result back to the list and closes the dialog.
 */
#include "ui/library/CFileCtrlDlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>

#include "base/LanguageTable.h"
#include "base/ViewerSettings.h"
#include "platform/qt/PostMsg.h"
#include "ui/library/CFileListDlg.h"
#include "ui/skin/CKvnListCtrl.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinPaint.h"

namespace kx {
namespace {

constexpr int kProgressInset = 3;

QString Tip(const char* key) {
    return QString::fromStdString(Text(key, kSectionTooltip));
}

}  // namespace

CKvnProgress::CKvnProgress(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
}

void CKvnProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), skin::kPanelBackground);
    QRect track = rect().adjusted(kProgressInset, kProgressInset, -kProgressInset, -kProgressInset);
    painter.fillRect(track, skin::kProgressTrack);
    const int span = maximum() - minimum();
    // A zero range or a value at the minimum draws only the empty track.
    if (span <= 0 || value() <= minimum()) return;
    // The product is taken in 64 bits so that it cannot overflow; a 400-pixel track at 3 of 0..8
    // fills 150 pixels.
    const int fill =
        static_cast<int>(static_cast<long long>(track.width()) * (value() - minimum()) / span);
    painter.fillRect(QRect(track.left(), track.top(), fill, track.height()), skin::kProgressFill);
}

CFileCtrlDlg::CFileCtrlDlg(Mode mode, CFileListDlg& list, std::filesystem::path destination,
                           int scale, QWidget* parent)
    : QDialog(parent),
      mode_(mode),
      list_(list),
      destination_(std::move(destination)),
      scale_(scale) {
    const int s = scale_;
    setObjectName(QStringLiteral("CFileCtrlDlg"));
    setAccessibleName(QStringLiteral("CFileCtrlDlg"));
    setWindowTitle(Tip(mode_ == Mode::Copy ? "copy_to" : "delete"));
    setModal(true);
    setFixedSize(474 * s, 154 * s);
    // Only a title: the job cannot be cancelled, so there is no close button either.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    finished_ = new CKvnListCtrl(this, 0, this);
    finished_->setObjectName(QStringLiteral("FinishedList"));
    // One column "file"; the header fills the list's width as its last section stretches.
    finished_->InsertColumn(0, Tip("file"), Qt::AlignLeft, 424 * s);
    finished_->setGeometry(12 * s, 12 * s, 450 * s, 104 * s);
    finished_->setFocusPolicy(Qt::NoFocus);

    // The bar row starts 8 units below the list, and the last 50 units of the list width hold the
    // percent text.
    const int barTop = 12 * s + 104 * s + 8 * s;
    const int textWidth = 50 * s;
    bar_ = new CKvnProgress(this);
    bar_->setGeometry(12 * s, barTop, 450 * s - textWidth, 18 * s);
    bar_->setRange(0, 0);
    bar_->setValue(0);
    percent_ = new QLabel(this);
    percent_->setFont(skin::DialogFont());
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    percent_->setGeometry(12 * s + 450 * s - textWidth, barTop, textWidth, 18 * s);
    QPalette colours = percent_->palette();
    colours.setColor(QPalette::WindowText, skin::kLightText);
    percent_->setPalette(colours);
    percent_->setText(QString::fromStdString(ProgressText(0)));
    bar_->setAccessibleName(percent_->text());
}

CFileCtrlDlg::~CFileCtrlDlg() {
    // Joined so that the job lambdas, which use this, finish before the members are destroyed.
    if (thread_) thread_->Join();
}

QString CFileCtrlDlg::PercentText() const {
    return percent_->text();
}

void CFileCtrlDlg::Run() {
    const std::filesystem::path recordFolder = list_.settings_.recordFolder();
    if (mode_ == Mode::Delete) {
        // Delete takes the rows out of the list at once, while copy only reads the checked rows
        // and copies their entries for the worker.
        deleteNames_ = list_.TakeCheckedRowsForDelete();
        total_ = static_cast<int>(deleteNames_.size());
    } else {
        copyRows_ = list_.CheckedRows();
        for (int row : copyRows_) copyEntries_.push_back(list_.EntryAt(row));
        total_ = static_cast<int>(copyRows_.size());
    }
    // With nothing checked, Run returns without starting a thread or showing the dialog.
    if (total_ == 0) return;
    bar_->setRange(0, total_);

    // Runs on the worker; each step is copied into a queued call, so OnProgress runs on the
    // dialog's thread.
    auto report = [this](const ProgressStep& step) {
        QMetaObject::invokeMethod(
            this, [this, step] { OnProgress(step); }, Qt::QueuedConnection);
    };
    auto end = [this] { postMsg(this, Msg::CommandOk, 0, 0); };
    if (mode_ == Mode::Delete) {
        // The filter is copied for the worker, but the deletion still reaches the list's list_ and
        // deleteNames_ through this.
        const ListFilter filter = list_.filter_;
        thread_ = std::make_unique<JobThread>(
            [this, report, filter, recordFolder] {
                ProgressCounter counter(total_, report);
                deleteResult_ =
                    DeleteRecordings(list_.list_, deleteNames_, recordFolder, filter, &counter);
            },
            end);
    } else {
        thread_ = std::make_unique<JobThread>(
            [this, report, recordFolder] {
                ProgressCounter counter(total_, report);
                copyResult_ = CopyRecordings(copyEntries_, recordFolder, destination_, &counter);
            },
            end);
    }
    // Blocks until OnJobEnd accepts; closeEvent refuses closing before then.
    exec();
}

void CFileCtrlDlg::OnProgress(const ProgressStep& step) {
    done_ = step.done;
    const int row = finished_->GetItemCount();
    finished_->InsertItem(row, QString::fromStdString(step.name));
    finished_->scrollTo(finished_->Model()->index(row, 0));
    bar_->setValue(step.done);
    percent_->setText(QString::fromStdString(ProgressText(step.percent)));
    bar_->setAccessibleName(percent_->text());
    shownPercents_.push_back(percent_->text());
    // Each copied file unchecks its row, and only a step index within copyRows_ is used.
    if (mode_ == Mode::Copy && step.index >= 0 && step.index < static_cast<int>(copyRows_.size()))
        list_.UncheckRow(copyRows_[static_cast<std::size_t>(step.index)]);
}

void CFileCtrlDlg::OnJobEnd() {
    // The thread is joined first, so the results it wrote are complete before they are read.
    if (thread_) thread_->Join();
    ended_ = true;
    if (mode_ == Mode::Delete) {
        failures_ = deleteResult_.failures;
        // failures_ is copied before the result is moved to the list.
        list_.FinishDelete(std::move(deleteResult_));
    } else {
        failures_ = copyResult_.failures;
    }
    accept();
}

bool CFileCtrlDlg::event(QEvent* event) {
    if (event->type() == MsgEvent::EventType()) {
        if (static_cast<MsgEvent*>(event)->msg() == Msg::CommandOk) {
            // Progress notices queued before the end are shown first.
            QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
            OnJobEnd();
        }
        // Any other MsgEvent is consumed without effect.
        return true;
    }
    return QDialog::event(event);
}

void CFileCtrlDlg::closeEvent(QCloseEvent* event) {
    // Closing is refused until the job has ended.
    if (!ended_) event->ignore();
}

void CFileCtrlDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), skin::kPanelBackground);
}

}  // namespace kx
