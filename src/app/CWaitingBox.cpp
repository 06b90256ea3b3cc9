/*
 * A frameless modal box that turns a busy animation: the timer advances frame_ and repaints,
 * showing centres the box on its parent and starts the timer, and finishing the dialog stops it.
 * Paint makes the pixels of the panel background colour transparent before drawing the cell over
 * the whole box.
 */
#include "app/CWaitingBox.h"

#include <QPainter>

#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"

namespace kx {

CWaitingBox::CWaitingBox(QWidget* frame, int scale) : QDialog(frame), scale_(scale) {
    setObjectName(QStringLiteral("CWaitingBox"));
    setAccessibleName(QStringLiteral("CWaitingBox"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    setWindowOpacity(kWaitingBoxOpacity);
    // The size is the base times the scale, e.g. 200x200 at scale 2.
    setFixedSize(kWaitingBoxSize * scale, kWaitingBoxSize * scale);
    timer_.setInterval(kWaitingBoxFrameMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // The frame index wraps from the last frame back to 0.
        frame_ = (frame_ + 1) % kWaitingBoxFrames;
        update();
    });
    connect(this, &QDialog::finished, &timer_, &QTimer::stop);
}

void CWaitingBox::showEvent(QShowEvent* event) {
    if (QWidget* owner = parentWidget()) {
        QRect area = owner->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    timer_.start();
    QDialog::showEvent(event);
}

void CWaitingBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QImage cell = skin::StripImage(skin::Strip::Busy, scale_).Cell(frame_);
    // The panel background colour is the see-through key of the animation frames.
    QImage shown = cell.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = skin::kPanelBackground.rgb();
    for (int y = 0; y < shown.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
    }
    painter.drawImage(rect(), shown);
}

}  // namespace kx
