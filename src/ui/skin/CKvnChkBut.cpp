/*
 * Paints a check box as one cell of a scaled skin image strip, with optional elided text to its
 * right. SetImage chooses the strip and the unchecked base cells, and CurrentImage turns the
 * enabled and checked state into the cell to draw. sizeHint and paintEvent use the same box size
 * and the same 4-pixels-per-scale gap, so the measured layout and the painted layout agree.
 */
#include "ui/skin/CKvnChkBut.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinPaint.h"

namespace kx {

using namespace skin;

CKvnChkBut::CKvnChkBut(QWidget* parent) : QCheckBox(parent), scale_(SkinScale()) {
    setFont(DialogFont());
    resize(sizeHint());
}

void CKvnChkBut::SetImage(int base, int disabledBase, Strip strip) {
    base_ = base;
    disabledBase_ = disabledBase;
    strip_ = strip;
    update();
}

int CKvnChkBut::CurrentImage() const {
    // The disabled base is used only when the box is disabled and one was given; otherwise a
    // disabled box shows the normal base.
    int base = !isEnabled() && disabledBase_ != kNoImage ? disabledBase_ : base_;
    return CheckBoxImage(base, isChecked());
}

QSize CKvnChkBut::sizeHint() const {
    QSize box = Info(strip_).cell * scale_;
    if (text().isEmpty()) return box;
    int textWidth = TextWidth(font(), text());
    // Example: a 23 x 23 cell at scale 2 with text 60 pixels wide gives 46 + 8 + 60 = 114 by 46.
    return QSize(box.width() + 4 * scale_ + textWidth, box.height());
}

void CKvnChkBut::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QSize box = Info(strip_).cell * scale_;
    // The box is centred vertically; a widget lower than the box gives a negative top, and the box
    // is clipped.
    QRect boxRect(0, (height() - box.height()) / 2, box.width(), box.height());
    StripImage(strip_, scale_).Draw(painter, CurrentImage(), boxRect);
    if (!text().isEmpty()) {
        painter.setFont(font());
        painter.setPen(isEnabled() ? kLightText : kDisabledText);
        QRect textRect = rect().adjusted(box.width() + 4 * scale_, 0, 0, 0);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetrics(font()).elidedText(text(), Qt::ElideRight, textRect.width()));
    }
}

}  // namespace kx
