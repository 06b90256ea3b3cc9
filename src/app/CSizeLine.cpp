/*
 * Shows the border-resize outline as a separate tool window over the frame: ShowAt moves it to the
 * new global rectangle and shows it on first use, each resize cuts its mask down to a ring, and
 * paint fills whatever the mask keeps.
 */
#include "app/CSizeLine.h"

#include <QPainter>
#include <QRegion>

#include "app/CSplitLine.h"
#include "ui/skin/SkinColors.h"

namespace kx {

CSizeLine::CSizeLine(QWidget* frame)
    : QWidget(frame, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("CSizeLine"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowOpacity(kDragOutlineOpacity);
}

void CSizeLine::ShowAt(const QRect& globalRect) {
    setGeometry(globalRect);
    if (!isVisible()) show();
}

void CSizeLine::resizeEvent(QResizeEvent*) {
    // The mask is the whole rectangle minus an inset of kSizeLineWidth, e.g. a 400x300 window
    // keeps a 6-pixel ring and leaves out the inner 388x288.
    QRegion ring(rect());
    setMask(ring.subtracted(QRegion(
        rect().adjusted(kSizeLineWidth, kSizeLineWidth, -kSizeLineWidth, -kSizeLineWidth))));
}

void CSizeLine::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), skin::kBoxFill);
}

}  // namespace kx
