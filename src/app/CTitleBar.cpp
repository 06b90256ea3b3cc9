/*
 * Draws the title bar and turns its mouse input into frame actions on the top-level window. The
 * buttons close, minimise or toggle maximise that window, while About posts a message to view_. A
 * left press records the pointer and the frame position; a move past the threshold hands the drag
 * to the window system where it can, else moves the frame by the pointer's delta; release clears
 * both flags. resizeEvent lays the buttons out from the right edge.
 */
#include "app/CTitleBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "platform/qt/PostMsg.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"

namespace kx {
namespace {

const QColor& kTitleBackground = skin::kBorder;
constexpr int kLogoTop = 4;  // times the scale

// Each button gets its images from a base image id and its tooltip from a key; NoFocus keeps a
// click from taking keyboard focus away from the rest of the view.
CKvnImgBut* MakeButton(QWidget* parent, int base, const char* tooltipKey) {
    auto* button = new CKvnImgBut(parent);
    button->SetImages(base);
    button->SetToolTipKey(tooltipKey);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

CTitleBar::CTitleBar(QObject* view, int scale, QWidget* parent)
    : QWidget(parent), view_(view), scale_(scale) {
    setObjectName(QStringLiteral("CTitleBar"));
    setAccessibleName(QStringLiteral("CTitleBar"));
    setAccessibleDescription(QStringLiteral("KX-TMQ4_Viewer"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    close_ = MakeButton(this, skin::kBtnClose, "title_close");
    maximize_ = MakeButton(this, skin::kBtnMaximize, "title_maximize");
    minimize_ = MakeButton(this, skin::kBtnMinimize, "title_minimize");
    about_ = MakeButton(this, skin::kBtnAbout, "title_about");
    connect(close_, &QAbstractButton::clicked, this, [this] { window()->close(); });
    connect(maximize_, &QAbstractButton::clicked, this, [this] { ToggleMaximized(); });
    connect(minimize_, &QAbstractButton::clicked, this, [this] { window()->showMinimized(); });
    connect(about_, &QAbstractButton::clicked, this,
            [this] { postMsg(view_, Msg::CommandAbout, 0, 0); });
}

// The tooltip key switches with the image so the hover text names the action the button will now
// take.
void CTitleBar::SetMaximized(bool maximized) {
    maximize_->SetImages(maximized ? skin::kBtnRestore : skin::kBtnMaximize);
    maximize_->SetToolTipKey(maximized ? "title_restore" : "title_maximize");
}

void CTitleBar::ToggleMaximized() {
    QWidget* frame = window();
    if (frame->isMaximized())
        frame->showNormal();
    else
        frame->showMaximized();
}

QRect CTitleBar::LogoRect() const {
    const QImage& logo = skin::BitmapImage(skin::Bitmap::Logo, scale_);
    // Centred horizontally, top at kLogoTop times the scale; e.g. width 800, a 200-pixel logo and
    // scale 2 give (300, 8).
    return QRect(QPoint((width() - logo.width()) / 2, kLogoTop * scale_), logo.size());
}

void CTitleBar::resizeEvent(QResizeEvent*) {
    // Buttons go right to left as close, maximise, minimise, About, each vertically centred with a
    // gap before it; e.g. width 1000 and a 30-wide close button put close at x 960.
    int x = width() - kTitleButtonGap;
    for (CKvnImgBut* button : {close_, maximize_, minimize_, about_}) {
        QSize size = button->sizeHint();
        x -= size.width();
        button->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
        x -= kTitleButtonGap;
    }
}

void CTitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kTitleBackground);
    painter.drawImage(LogoRect().topLeft(), skin::BitmapImage(skin::Bitmap::Logo, scale_));
}

void CTitleBar::mousePressEvent(QMouseEvent* event) {
    // Only the left button can start a move; other buttons get the default handling.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = true;
    moving_ = false;
    pressGlobal_ = event->globalPosition().toPoint();
    // The frame position at the press is kept so each move adds the total pointer delta to it
    // instead of accumulating steps.
    frameAtPress_ = window()->pos();
}

void CTitleBar::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    QPoint delta = event->globalPosition().toPoint() - pressGlobal_;
    if (!moving_) {
        // Within 5 pixels on both axes nothing moves, so a click or double-click does not nudge
        // the frame; e.g. delta (3, -4) is ignored, (6, 0) starts the move.
        if (std::abs(delta.x()) <= kTitleDragThreshold &&
            std::abs(delta.y()) <= kTitleDragThreshold)
            return;
        moving_ = true;
        // The window system moves the frame itself where it can (X11, Wayland); the press is
        // then over, so no further moves come here.
        QWindow* handle = window()->windowHandle();
        // The system move is not tried while maximised; once it succeeds the window system owns
        // the drag, so pressed_ clears and later moves here return at once.
        if (!window()->isMaximized() && handle && handle->startSystemMove()) {
            pressed_ = false;
            return;
        }
    }
    // Fallback move from the frame's position at the press; a maximised frame never moves.
    if (!window()->isMaximized()) window()->move(frameAtPress_ + delta);
}

void CTitleBar::mouseReleaseEvent(QMouseEvent*) {
    pressed_ = false;
    moving_ = false;
}

void CTitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ToggleMaximized();
}

}  // namespace kx
