/*
 * Threshold slider for one axis with a live trace. In linear mode the value is the band's edge
 * row; in table mode it is a step that the sensitivity table maps to a row, and SetTable switches
 * to that mode. Drags in the handle strip and Up/Down keys change the value and post Seek to the
 * owner. AddSample turns each sample's deviation from a moving average into a trace row, and
 * paintEvent draws those rows over the band.
 */
#include "ui/skin/CKvnSenSld.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

#include "platform/qt/PostMsg.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinPaint.h"

namespace kx {

using namespace skin;

CKvnSenSld::CKvnSenSld(QObject* owner, int axis, QWidget* parent)
    : QWidget(parent), owner_(owner), axis_(axis), scale_(SkinScale()) {
    InstallSkinAccessibility();
    setObjectName(QStringLiteral("CKvnSenSld"));
    setAccessibleName(QStringLiteral("CKvnSenSld"));
    setFocusPolicy(Qt::StrongFocus);
    resize(sizeHint());
}

QSize CKvnSenSld::sizeHint() const {
    return ScaledSize(Bitmap::SliderCanvas, scale_);
}

void CKvnSenSld::SetHandleRow(int row) {
    handleRow_ = std::clamp(row, 0, kSliderMaxHandleRow);
    update();
}

// Reapplying the current step moves the handle to the row the new table gives for that step.
void CKvnSenSld::SetTable(const SensitivityTable& table) {
    table_ = table;
    tableMode_ = true;
    SetStep(step_);
}

void CKvnSenSld::SetStep(int step) {
    step_ = std::clamp(step, 0, kSliderTableSize - 1);
    SetHandleRow(SliderRowForStep(step_, table_));
}

void CKvnSenSld::AddSample(int value) {
    int deviation = 0;
    // The deviation is measured against the average of the values before this one, so the first
    // sample gives 0; e.g. a window of 10 and 20 (sum 30) and a value of 25 give 25 - 15 = 10.
    if (!window_.empty()) deviation = value - windowSum_ / static_cast<int>(window_.size());
    // window_ and windowSum_ change together, so the window never holds more than kAverageWindow
    // values.
    if (window_.size() == kAverageWindow) {
        windowSum_ -= window_.front();
        window_.pop_front();
    }
    window_.push_back(value);
    windowSum_ += value;
    trace_.push_back(SliderTraceRow(deviation));
    if (trace_.size() > kTraceLength) trace_.pop_front();
    update();
}

void CKvnSenSld::ClearTrace() {
    window_.clear();
    windowSum_ = 0;
    trace_.clear();
    update();
}

void CKvnSenSld::DragTo(int y) {
    int folded = SliderFoldedRow(y, scale_);
    if (tableMode_) {
        int step = SliderStepForRow(folded, table_);
        // A move that keeps both the step and its row posts nothing, so a drag sends Seek only
        // when the value changes.
        if (step == step_ && SliderRowForStep(step, table_) == handleRow_) return;
        SetStep(step);
    } else {
        if (folded == handleRow_) return;
        SetHandleRow(folded);
    }
    Notify();
}

void CKvnSenSld::Notify() {
    postMsg(owner_, Msg::Seek, axis_, tableMode_ ? step_ : handleRow_);
}

void CKvnSenSld::mousePressEvent(QMouseEvent* event) {
    QPoint pos = event->position().toPoint();
    if (event->button() != Qt::LeftButton) return;
    // Only a left press from kHandleLeft * scale_ up to, but not including, kHandleRight * scale_
    // starts a drag; after that, moves are followed wherever the pointer goes.
    if (pos.x() < kHandleLeft * scale_ || pos.x() >= kHandleRight * scale_) return;
    dragging_ = true;
    DragTo(pos.y());
}

void CKvnSenSld::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) DragTo(event->position().toPoint().y());
}

void CKvnSenSld::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
}

void CKvnSenSld::keyPressEvent(QKeyEvent* event) {
    // Up widens the band towards the edges' rows (a lower row), Down narrows it.
    int delta = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
    if (delta == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (tableMode_)
        SetStep(step_ - delta);
    else
        SetHandleRow(handleRow_ + delta);
    // Seek is posted even when the clamp leaves the value where it was at an end of its range.
    Notify();
}

void CKvnSenSld::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int s = scale_;
    painter.drawImage(0, 0, BitmapImage(Bitmap::SliderCanvas, s));
    // The band rows y ... 101 - y of both band bitmaps.
    QRect band(0, handleRow_ * s, width(), (kSliderRows - 2 * handleRow_) * s);
    painter.drawImage(band.topLeft(), BitmapImage(Bitmap::SliderBand, s), band);
    painter.drawImage(band.topLeft(), BitmapImage(Bitmap::SliderHandle, s), band);
    // A polyline needs at least two points; 125 rows put the last point at x = 12 + 2 * 124 = 260,
    // the handle strip's left edge.
    if (trace_.size() < 2) return;
    QPolygon line;
    int x = 12;
    for (int row : trace_) {
        line << QPoint(x * s, row * s);
        x += 2;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kAxisColors[std::clamp(axis_, 0, 2)], s));
    painter.drawPolyline(line);
}

}  // namespace kx
