/*
 * Paints a named panel widget: the panel background colour fills the whole widget, and a caption,
 * once set, is drawn centred and word-wrapped on top, with SetCaption also giving it as the
 * accessible description and asking for a repaint.
 */
#include "app/CPanelPlaceholder.h"

#include <QPainter>

#include "skin/SkinPaint.h"

namespace kx {

CPanelPlaceholder::CPanelPlaceholder(const QString& className, QWidget* parent) : QWidget(parent) {
    setObjectName(className);
    setAccessibleName(className);
    // Qt skips erasing the background before painting, which holds because paintEvent fills every
    // pixel of rect() first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPanelPlaceholder::SetCaption(const QString& caption) {
    caption_ = caption;
    setAccessibleDescription(caption);
    update();
}

void CPanelPlaceholder::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(kPanelBackground));
    // An empty caption leaves only the background; otherwise the text keeps an 8-pixel margin on
    // every side.
    if (caption_.isEmpty()) return;
    painter.setPen(QColor(242, 242, 242));
    painter.setFont(skin::DialogFont());  // the interface font at the display scale
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, caption_);
}

}  // namespace kx
