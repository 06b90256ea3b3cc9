/*
 * Paints the skin's own buttons on top of QAbstractButton. CKvnBut tracks hover from enter and
 * leave events and packs enabled, hover, down and checked into a ButtonState. Each subclass turns
 * that state into a look through a skin rule and paints it with strip and bitmap images scaled by
 * the skin scale. The text, tab and tool buttons take their width from their text's measured width
 * whenever the text is set.
 */
#include "ui/skin/CKvnBut.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinPaint.h"

namespace kx {

using namespace skin;

CKvnBut::CKvnBut(QWidget* parent) : QAbstractButton(parent), scale_(SkinScale()) {
    setFont(DialogFont());
    setFocusPolicy(Qt::StrongFocus);
}

void CKvnBut::SetHover(bool hovered) {
    // Repaints only on a real change.
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    update();
}

void CKvnBut::SetCheck(bool checked) {
    // Makes the button checkable when first used, so a later click toggles it.
    setCheckable(true);
    setChecked(checked);
    update();
}

void CKvnBut::SetToolTipKey(const char* key) {
    SetToolTipText(TooltipText(key));
}

void CKvnBut::SetToolTipText(const QString& text) {
    setToolTip(text);
    // Only a button with no text takes the tooltip as its accessible name.
    if (this->text().isEmpty()) setAccessibleName(text);
}

ButtonState CKvnBut::State() const {
    return ButtonState{isEnabled(), hovered_, isDown(), isChecked()};
}

void CKvnBut::enterEvent(QEnterEvent* event) {
    SetHover(true);
    QAbstractButton::enterEvent(event);
}

void CKvnBut::leaveEvent(QEvent* event) {
    SetHover(false);
    QAbstractButton::leaveEvent(event);
}

void CKvnBut::keyPressEvent(QKeyEvent* event) {
    // Enter presses the focused button as Space does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // click() goes through press and release and emits clicked, as Space does.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// Image button.

CKvnImgBut::CKvnImgBut(QWidget* parent) : CKvnBut(parent) {
    // Takes its size from the default Button strip.
    FitToStrip();
}

void CKvnImgBut::SetImages(int base, int disabledIndex, Strip strip) {
    base_ = base;
    disabled_ = disabledIndex;
    strip_ = strip;
    // Plain mode; the given disabled index is kept.
    twoState_ = false;
    FitToStrip();
    update();
}

void CKvnImgBut::SetImage(int base, Strip strip, bool redraw) {
    base_ = base;
    strip_ = strip;
    twoState_ = true;
    // Two-state mode drops any disabled index set before.
    disabled_ = kNoImage;
    FitToStrip();
    if (redraw) update();
}

void CKvnImgBut::SetDisabledIndex(int index) {
    disabled_ = index;
    update();
}

int CKvnImgBut::CurrentImage() const {
    return ImgButImage(State(), base_, disabled_, twoState_);
}

void CKvnImgBut::FitToStrip() {
    resize(sizeHint());
}

QSize CKvnImgBut::sizeHint() const {
    // The strip's cell size times the scale: a 23 x 23 cell at scale 2 gives 46 x 46.
    return Info(strip_).cell * scale_;
}

void CKvnImgBut::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    StripImage(strip_, scale_).Draw(painter, CurrentImage(), rect());
}

// Text button.

CKvnTextBut::CKvnTextBut(QWidget* parent) : CKvnBut(parent) {
    resize(sizeHint());
}

void CKvnTextBut::SetText(const QString& text, int iconBase) {
    setText(text);
    iconBase_ = iconBase;
    // The width follows the new text. A height already set is kept; otherwise the hint's 23 *
    // scale is used.
    resize(MeasuredWidth(), height() > 0 ? height() : sizeHint().height());
    update();
}

int CKvnTextBut::MeasuredWidth() const {
    // For the width, the icon matters only as present or absent.
    return TextButWidth(TextWidth(font(), text()), iconBase_ != kNoImage, scale_);
}

QSize CKvnTextBut::sizeHint() const {
    return QSize(MeasuredWidth(), 23 * scale_);
}

void CKvnTextBut::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    TextButLook look = Look();
    DrawThreeSlice(painter, rect(), look.barState, scale_);
    // 6 scaled pixels of margin on each side.
    QRect textRect = rect().adjusted(6 * scale_, 0, -6 * scale_, 0);
    if (look.icon != kNoImage) {
        int icon = 18 * scale_;
        QRect iconRect(8 * scale_, (height() - icon) / 2, icon, icon);
        StripImage(Strip::Button, scale_).Draw(painter, look.icon, iconRect);
        // Text starts 4 scaled pixels past the icon. At scale 1 the icon covers x 8 to 25, so the
        // text starts at 30.
        textRect.setLeft(iconRect.right() + 1 + 4 * scale_);
    }
    painter.setFont(font());
    painter.setPen(isEnabled() ? kLightText : kDisabledText);
    // Text too long for the rectangle is cut with an ellipsis.
    QString shown = QFontMetrics(font()).elidedText(text(), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

// Tab button.

CKvnTabBut::CKvnTabBut(QWidget* parent) : CKvnBut(parent) {
    resize(sizeHint());
}

void CKvnTabBut::SetText(const QString& text, bool marker) {
    setText(text);
    marker_ = marker;
    // Sized the same way as the text button: the width from the text, and the height kept if set.
    resize(MeasuredWidth(), height() > 0 ? height() : sizeHint().height());
    update();
}

int CKvnTabBut::MeasuredWidth() const {
    return TabButWidth(TextWidth(font(), text()), scale_);
}

QSize CKvnTabBut::sizeHint() const {
    return QSize(MeasuredWidth(), 23 * scale_);
}

void CKvnTabBut::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    TabLook look = Look();
    DrawThreeSlice(painter, rect(), look.barState, scale_);
    if (look.marker != kNoImage)
        StripImage(Strip::Bar, scale_)
            .Draw(painter, look.marker, QRect(0, 0, 7 * scale_, 23 * scale_));
    // Dark ink uses the disabled-text colour, highlight ink uses the highlight colour, and
    // anything else is light.
    QColor ink = look.ink == TabInk::Dark        ? kDisabledText
                 : look.ink == TabInk::Highlight ? kHighlight
                                                 : kLightText;
    painter.setFont(font());
    painter.setPen(ink);
    QRect textRect = rect().adjusted(4 * scale_, 0, -4 * scale_, 0);
    QString shown = QFontMetrics(font()).elidedText(text(), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

// Tool button.

CKvnToolBut::CKvnToolBut(QWidget* parent) : CKvnBut(parent) {
    setFont(BoldFont());
    resize(sizeHint());
}

void CKvnToolBut::SetText(const QString& text, int iconBase) {
    setText(text);
    iconBase_ = iconBase;
    // The height is always 35 scaled, unlike the text and tab buttons, which keep a height already
    // set.
    resize(MeasuredWidth(), 35 * scale_);
    update();
}

int CKvnToolBut::MeasuredWidth() const {
    return ToolButWidth(TextWidth(font(), text()), scale_);
}

QSize CKvnToolBut::sizeHint() const {
    return QSize(MeasuredWidth(), 35 * scale_);
}

void CKvnToolBut::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    ToolLook look = Look();
    const int s = scale_;
    // A highlight fill replaces the background picture.
    if (look.highlightFill)
        painter.fillRect(rect(), kHighlight);
    else
        painter.drawImage(rect(), BitmapImage(Bitmap::ToolBackground, s));
    // The icon cell sits at (10, 3), 34 x 29, all scaled.
    StripImage(Strip::Tool, s).Draw(painter, look.icon, QRect(10 * s, 3 * s, 34 * s, 29 * s));
    if (look.frame) {
        // Double 3-D frame: outer light top-left / highlight bottom-right, inner dark
        // top-left / light bottom-right.
        QRect outer = rect().adjusted(0, 0, -1, -1);
        QRect inner = outer.adjusted(1, 1, -1, -1);
        auto frame = [&painter](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
            painter.setPen(topLeft);
            painter.drawLine(r.topLeft(), r.topRight());
            painter.drawLine(r.topLeft(), r.bottomLeft());
            painter.setPen(bottomRight);
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomRight());
        };
        frame(outer, kFrameLight, kHighlight);
        frame(inner, kFrameDark, kFrameLight);
    }
    painter.setFont(font());
    painter.setPen(look.greyText ? kDisabledText : kLightText);
    // Text starts at 48 scaled pixels, clear of the icon, which ends at 10 + 34 = 44.
    QRect textRect(48 * s, 0, width() - 48 * s, height());
    QString shown = QFontMetrics(font()).elidedText(text(), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

}  // namespace kx
