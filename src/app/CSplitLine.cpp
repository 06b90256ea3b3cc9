/*
 * A floating bar for splitter drags: ShowAt places it at a global rectangle and shows it the first
 * time, and paint fills the whole window with the box colour.
 */
#include "app/CSplitLine.h"
#include "ui/skin/SkinColors.h"

#include <QPainter>

namespace kx {

CSplitLine::CSplitLine(QWidget* frame)
    : QWidget(frame, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("CSplitLine"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowOpacity(kDragOutlineOpacity);
}

void CSplitLine::ShowAt(const QRect& globalRect) {
    setGeometry(globalRect);
    if (!isVisible()) show();
}

void CSplitLine::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), skin::kBoxFill);
}

}  // namespace kx
