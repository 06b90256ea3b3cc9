/*
 * A checkable button drawn as one of two skin images at reduced opacity. A click flips it and
 * posts the new state to owner_, while SetState changes it without posting.
 */
#include "ui/skin/CDispBut.h"

#include <QPainter>

#include "platform/qt/PostMsg.h"
#include "ui/skin/SkinImages.h"

namespace kx {

using namespace skin;

// The button is drawn at this alpha (of 255) over the video.
inline constexpr int kDispButAlpha = 120;

CDispBut::CDispBut(QObject* owner, QWidget* parent)
    : QAbstractButton(parent), owner_(owner), scale_(SkinScale()) {
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    // The visible lettering of the images.
    setAccessibleName(QStringLiteral("0.5X"));
    // Sized from the off image at the skin scale.
    resize(sizeHint());
}

void CDispBut::SetState(bool on) {
    setChecked(on);
    update();
}

QSize CDispBut::sizeHint() const {
    return ScaledSize(Bitmap::DispButOff, scale_);
}

void CDispBut::nextCheckState() {
    QAbstractButton::nextCheckState();
    // Posted after the toggle, so the last argument is the new state: 1 when checked.
    postMsg(owner_, Msg::MenuCommand, -1, isChecked() ? 1 : 0);
}

void CDispBut::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // 120 / 255 gives about 0.47 opacity.
    painter.setOpacity(kDispButAlpha / 255.0);
    painter.drawImage(rect(),
                      BitmapImage(isChecked() ? Bitmap::DispButOn : Bitmap::DispButOff, scale_));
}

}  // namespace kx
