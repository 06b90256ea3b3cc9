/*
 * Seek bar of the control panel, plus the TimeBarText formatter. SetLength sets the duration and
 * the milliseconds per pixel, Reset zeroes everything and disables the bar, and SetReachable marks
 * how far seeking may go. SetPosition moves the played part, capped at the reachable pixel. A left
 * drag in the bar moves the position through MoveToPixel, and releasing the button posts Seek with
 * the position in milliseconds.
 */
#include "ui/skin/CKvnTimeBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "platform/qt/InterfaceFonts.h"
#include "platform/qt/PostMsg.h"
#include "ui/skin/SkinColors.h"

namespace kx {
namespace {

// These are references, so they follow the shared skin colour objects.
const QColor& kPlayed = skin::kBorder;
const QColor kReachable(60, 63, 64);
const QColor& kRest = skin::kDisabledText;
const QColor& kTextBox = skin::kPanelBackground;
const QColor& kText = skin::kLightText;
constexpr int kLongLength = 64;
const QString kResetText = QStringLiteral("00 / 00");

}  // namespace

// Seconds are truncated; e.g. length 63 with 12500 ms gives "12 / 63", and length 64 with 30000 ms
// gives "0:30 / 1:04".
QString TimeBarText(std::int64_t positionMs, int lengthSeconds) {
    const auto p = static_cast<int>(positionMs / 1000);
    if (lengthSeconds < kLongLength) return QString::asprintf("%d / %d", p, lengthSeconds);
    return QString::asprintf("%d:%02d / %d:%02d", p / 60, p % 60, lengthSeconds / 60,
                             lengthSeconds % 60);
}

CKvnTimeBar::CKvnTimeBar(QObject* owner, int scale, QWidget* parent)
    : QAbstractSlider(parent), owner_(owner), scale_(scale) {
    setObjectName(QStringLiteral("CKvnTimeBar"));
    setAccessibleName(QStringLiteral("CKvnTimeBar"));
    setOrientation(Qt::Horizontal);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize((kBarWidth + kTextWidth) * scale_, kHeight * scale_);
    Reset();
}

void CKvnTimeBar::SetText(const QString& text) {
    text_ = text;
    setAccessibleDescription(text);
    setToolTip(text);
}

void CKvnTimeBar::SetLength(int seconds, int msPerPixel) {
    length_ = std::max(0, seconds);
    msPerPixel_ = std::max(1, msPerPixel);
    positionPixel_ = 0;
    positionMs_ = 0;
    setRange(0, length_);
    setValue(0);
    SetText(TimeBarText(0, length_));
    update();
}

void CKvnTimeBar::Reset() {
    length_ = 0;
    // A zero scale makes SetPosition and SetReachable return at once until SetLength sets a scale.
    msPerPixel_ = 0;
    positionPixel_ = 0;
    positionMs_ = 0;
    reachablePixel_ = 0;
    dragging_ = false;
    SetBarEnabled(false);
    setRange(0, 0);
    SetText(kResetText);
    update();
}

void CKvnTimeBar::SetBarEnabled(bool enabled) {
    enabled_ = enabled;
    setEnabled(enabled);
}

void CKvnTimeBar::SetPosition(std::int64_t ms, bool fromUser) {
    if (length_ == 0 || msPerPixel_ <= 0) return;
    // Playback updates are dropped while the user drags, so the bar stays under the pointer.
    if (!fromUser && dragging_) return;
    // A negative time means the end. Any other time is capped at the reachable part: with 400 ms
    // per pixel and reachablePixel_ 100, a time of 50000 ms becomes 40000 ms, pixel 100 and value
    // 40 s.
    if (ms < 0)
        ms = static_cast<std::int64_t>(length_) * 1000;
    else
        ms = std::min<std::int64_t>(ms, static_cast<std::int64_t>(reachablePixel_) * msPerPixel_);
    SetText(TimeBarText(ms, length_));
    const int old = positionPixel_;
    positionMs_ = ms;
    positionPixel_ = static_cast<int>(ms / msPerPixel_);
    setValue(static_cast<int>(ms / 1000));
    // Only the strip between the old and the new position changes, and the text.
    const int left = std::min(old, positionPixel_);
    const int right = std::max(old, positionPixel_);
    // The strip spans from the old column to the new one with both included, hence the + 1.
    update(QRect(left, 0, right - left + 1, height()));
    update(QRect(barWidth(), 0, width() - barWidth(), height()));
}

void CKvnTimeBar::SetReachable(std::int64_t ms) {
    if (msPerPixel_ <= 0) return;
    reachablePixel_ = static_cast<int>(std::max<std::int64_t>(0, ms) / msPerPixel_);
    update(QRect(0, 0, barWidth(), height()));
}

void CKvnTimeBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int h = height();
    const int bar = barWidth();
    const int played = std::clamp(positionPixel_, 0, bar);
    // The reachable part is never drawn short of the played part; e.g. with a bar of 150, played
    // 40 and reachable 100, the fills are 0-40 played, 40-100 reachable and 100-150 rest.
    const int reach = std::clamp(std::max(reachablePixel_, played), 0, bar);
    painter.fillRect(QRect(0, 0, played, h), kPlayed);
    painter.fillRect(QRect(played, 0, reach - played, h), kReachable);
    painter.fillRect(QRect(reach, 0, bar - reach, h), kRest);
    const QRect textBox(bar, 0, width() - bar, h);
    painter.fillRect(textBox, kTextBox);
    painter.setFont(ViewerFonts().Font(FontRole::Normal));
    painter.setPen(kText);
    painter.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, text_);
}

void CKvnTimeBar::MoveToPixel(int x) {
    x = std::clamp(x, 0, barWidth());
    // A drag goes through the same cap as playback, so the pointer cannot seek past the reachable
    // part.
    SetPosition(static_cast<std::int64_t>(x) * msPerPixel_, true);
}

void CKvnTimeBar::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Presses are ignored while the bar is disabled, when nothing is loaded, for other buttons,
    // and in the text box.
    if (!enabled_ || length_ == 0 || event->button() != Qt::LeftButton || at.x() >= barWidth())
        return;
    dragging_ = true;
    // Grabbing the mouse keeps move and release events coming after the pointer leaves the bar.
    grabMouse();
    MoveToPixel(at.x());
}

void CKvnTimeBar::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) MoveToPixel(event->position().toPoint().x());
}

void CKvnTimeBar::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    dragging_ = false;
    releaseMouse();
    // Only the release posts Seek; moves during the drag update the display alone.
    postMsg(owner_.data(), Msg::Seek, 0, static_cast<std::intptr_t>(positionMs_));
}

}  // namespace kx
