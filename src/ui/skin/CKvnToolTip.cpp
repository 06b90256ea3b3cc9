/*
 * Borderless single-line tooltip window that sizes itself to its text and paints its face, a
 * border and the centred text.
 */
#include "ui/skin/CKvnToolTip.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinPaint.h"

namespace kx {

using namespace skin;

CKvnToolTip::CKvnToolTip(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    InstallSkinAccessibility();
    setObjectName(QStringLiteral("CKvnToolTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(DialogFont());
}

QSize CKvnToolTip::SizeFor(const QString& text) const {
    QFontMetrics metrics(font());
    // E.g. a text 50 px wide in a font 13 px high gives 58 x 23.
    return QSize(metrics.horizontalAdvance(text) + 8, metrics.height() + 10);
}

void CKvnToolTip::Show(int x, int y, const QString& text) {
    text_ = text;
    setAccessibleName(text);
    // Resizing before show() gives the first paint the final size.
    resize(SizeFor(text));
    move(x, y);
    show();
    update();
}

void CKvnToolTip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kToolTipFace);
    painter.setPen(kToolTipBorder);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(font());
    painter.setPen(kDarkText);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

}  // namespace kx
