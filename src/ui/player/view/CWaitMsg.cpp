/*
 * A translucent child widget that ignores the mouse and draws a turning ring of spokes with the
 * word WAIT in its centre. ShowWait(true) centres it, then starts a timer that advances frame_
 * every kWaitFrameMs and repaints. ShowWait(false) stops the timer, hides the widget and rewinds
 * the frame, so the next showing starts from the first spoke.
 */
#include "ui/player/view/CWaitMsg.h"

#include <QPainter>
#include <cmath>

namespace kx {

CWaitMsg::CWaitMsg(QWidget* parent, int displayScale) : QWidget(parent), scale_(displayScale) {
    setAccessibleName(QStringLiteral("CWaitMsg"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    // The side is the base size times the display scale, for example 200 x 200 pixels at scale 2.
    // paintEvent derives every length from the width.
    setFixedSize(kWaitSize * scale_, kWaitSize * scale_);
    timer_.setInterval(kWaitFrameMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Wraps after the last frame, so 11 goes back to 0.
        frame_ = (frame_ + 1) % kWaitFrames;
        update();
    });
    hide();
}

void CWaitMsg::ShowWait(bool on) {
    if (on) {
        // The widget is centred only when shown; a parent resized later is followed only if Place
        // is called again.
        Place();
        timer_.start();
        show();
        raise();
    } else {
        timer_.stop();
        hide();
        frame_ = 0;
    }
}

void CWaitMsg::Place() {
    if (!parentWidget()) return;
    move((parentWidget()->width() - width()) / 2, (parentWidget()->height() - height()) / 2);
}

// Twelve spokes around the centre; the spoke of the current frame is the brightest and the
// ones behind it fade, so the ring seems to turn.
void CWaitMsg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double size = width();
    painter.translate(size / 2, size / 2);
    for (int spoke = 0; spoke < kWaitFrames; ++spoke) {
        // Counts how many frames ago this spoke was current. For example, frame 2 and spoke 5 give
        // (2 - 5 + 12) % 12 = 9.
        int age = (frame_ - spoke + kWaitFrames) % kWaitFrames;
        // Age 0 gets the full 160, and age 9 gets 160 * 3 / 12 = 40, so the trail fades behind the
        // current spoke.
        int alpha = kWaitAlpha * (kWaitFrames - age) / kWaitFrames;
        painter.save();
        painter.rotate(360.0 * spoke / kWaitFrames);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(242, 242, 242, alpha));
        // Before rotation, each spoke is a rounded bar 0.08 of the side wide, reaching from 0.42
        // to 0.22 of the side above the centre.
        painter.drawRoundedRect(QRectF(-size * 0.04, -size * 0.42, size * 0.08, size * 0.2),
                                size * 0.04, size * 0.04);
        painter.restore();
    }
    painter.setPen(QColor(242, 242, 242, kWaitAlpha));
    QFont font = painter.font();
    font.setPixelSize(static_cast<int>(size * 0.16));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(-size / 2, -size / 2, size, size), Qt::AlignCenter,
                     QStringLiteral("WAIT"));
}

}  // namespace kx
