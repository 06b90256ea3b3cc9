/*
 * Scrolls a settings page by hand: the body widget holding the column is moved up by the scroll
 * position, and a separate vertical bar on the right edge drives that position. contentHeight_ is
 * kept in design units and multiplied by the scale before being compared with visibleHeight_,
 * which holds pixels from the last resize. Layout, show, resize and body layout requests run
 * MeasureContent, UpdateScrollBar and PlaceBody in that order.
 */
#include "ui/camera/CKvnSetDlg.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "ui/camera/SettingsControls.h"

namespace kx {

CKvnSetDlg::CKvnSetDlg(const ModelDescriptor& model, int scale, QWidget* parent)
    : QDialog(parent, Qt::Widget),
      model_(model),
      scale_(scale),
      body_(new QWidget(this)),
      column_(new QVBoxLayout(body_)),
      bar_(new QScrollBar(Qt::Vertical, this)) {
    setWindowFlags(Qt::Widget);  // a child window of the frame, not a window of its own
    body_->setObjectName(QStringLiteral("pageBody"));
    column_->setContentsMargins(8 * scale, 6 * scale, 8 * scale, 6 * scale);
    column_->setSpacing(10 * scale);
    bar_->hide();
    bar_->setSingleStep(lineStep());
    // actionTriggered comes before the bar applies the action, so setting the position here turns
    // a page move into a line step.
    connect(bar_, &QScrollBar::actionTriggered, this, [this](int action) {
        // Page up and page down move by one line step, as the lines do.
        if (action == QAbstractSlider::SliderPageStepAdd)
            bar_->setSliderPosition(scrollPosition_ + lineStep());
        else if (action == QAbstractSlider::SliderPageStepSub)
            bar_->setSliderPosition(scrollPosition_ - lineStep());
    });
    // ScrollTo returns at once for an unchanged position, so its own setValue does not loop back.
    connect(bar_, &QScrollBar::valueChanged, this, &CKvnSetDlg::ScrollTo);
}

void CKvnSetDlg::Fill(CameraConfig& record) {
    record_ = &record;
    RecordToControls(record);
}

void CKvnSetDlg::FinishLayout() {
    column_->addStretch(1);
    // The wheel scrolls the page; a slider, list or picker takes it only once focused, so
    // that scrolling past it never changes a setting.
    for (QWidget* child : body_->findChildren<QWidget*>()) {
        // With StrongFocus the wheel cannot focus these controls; the filter sends the wheel on an
        // unfocused one to the page.
        if (qobject_cast<QAbstractSlider*>(child) || qobject_cast<QComboBox*>(child) ||
            qobject_cast<QAbstractSpinBox*>(child)) {
            child->setFocusPolicy(Qt::StrongFocus);
            child->installEventFilter(this);
        }
    }
    body_->installEventFilter(this);
    AlignLabelColumns(body_->findChildren<SettingsGroup*>());
    MeasureContent();
    UpdateScrollBar();
}

void CKvnSetDlg::MeasureContent() {
    // Rounded up so that the height times the scale never falls short of the layout: 101 px at
    // scale 2 gives 51, that is 102 px.
    contentHeight_ = (column_->sizeHint().height() + scale_ - 1) / scale_;
}

void CKvnSetDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The labels are measured again in the fonts the style sheet gave them.
    AlignLabelColumns(body_->findChildren<SettingsGroup*>());
    MeasureContent();
    UpdateScrollBar();
}

void CKvnSetDlg::ScrollTo(int position) {
    position = std::clamp(position, 0, largestScroll_);
    if (position == scrollPosition_) return;
    scrollPosition_ = position;
    if (bar_->value() != position) bar_->setValue(position);
    PlaceBody();
}

void CKvnSetDlg::UpdateScrollBar() {
    int content = contentHeight_ * scale_;
    if (content > visibleHeight_) {
        // With 700 px of content and 538 visible, the largest position is 162 and one page step is
        // 538.
        largestScroll_ = content - visibleHeight_;
        bar_->setRange(0, largestScroll_);
        bar_->setPageStep(visibleHeight_);
        bar_->show();
    } else {
        largestScroll_ = 0;
        bar_->hide();
    }
    // Clamping after the range changes resets the position to 0 when the bar is hidden.
    scrollPosition_ = std::clamp(scrollPosition_, 0, largestScroll_);
    bar_->setValue(scrollPosition_);
    PlaceBody();
}

void CKvnSetDlg::PlaceBody() {
    // isVisibleTo counts the bar even before the dialog is shown; the body is never shorter than
    // the page.
    int barWidth = bar_->isVisibleTo(this) ? bar_->sizeHint().width() : 0;
    bar_->setGeometry(width() - barWidth, 0, barWidth, height());
    int content = std::max(contentHeight_ * scale_, height());
    body_->setGeometry(0, -scrollPosition_, width() - barWidth, content);
}

void CKvnSetDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    visibleHeight_ = event->size().height();
    MeasureContent();
    UpdateScrollBar();
}

bool CKvnSetDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == body_ && event->type() == QEvent::LayoutRequest) {
        int before = contentHeight_;
        MeasureContent();
        // Only a real height change updates the bar; returning false lets the layout still handle
        // the request.
        if (contentHeight_ != before) UpdateScrollBar();
        return false;
    }
    if (event->type() == QEvent::Wheel) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && !widget->hasFocus()) {
            wheelEvent(static_cast<QWheelEvent*>(event));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CKvnSetDlg::wheelEvent(QWheelEvent* event) {
    if (largestScroll_ > 0) {
        // One line step per wheel event, whatever the delta; the event is accepted even with
        // nothing to scroll, so it goes no further.
        bar_->triggerAction(event->angleDelta().y() > 0 ? QAbstractSlider::SliderSingleStepSub
                                                        : QAbstractSlider::SliderSingleStepAdd);
    }
    event->accept();
}

}  // namespace kx
