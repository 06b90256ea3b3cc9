/*
 * Wraps one VideoChannel in an opaque child widget. Paints and resizes go through the shown
 * channel's presenter under that channel's display mutex. A widget presenter paints here directly;
 * with any other presenter, or none, the window is filled black.
 */
#include "ui/player/view/CDrawWnd.h"

#include <QPainter>

#include "ui/player/view/CWidgetDraw.h"
#include "ui/player/view/PresenterChoice.h"

namespace kx {

CDrawWnd::CDrawWnd(int channelNumber, SampleIndex& index, QWidget* parent)
    : QWidget(parent), channel_(channelNumber, index) {
    // paintEvent covers every pixel, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

int CDrawWnd::CreatePresenter() {
    PresenterChoice::Viewer().Probe();
    return PresenterChoice::Viewer().CreatePresenter(this, channel_);
}

void CDrawWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    std::lock_guard lock(shown_->displayMutex());
    // Only a widget presenter paints through QPainter; other presenters draw elsewhere and leave
    // this window black.
    if (auto* draw = dynamic_cast<CWidgetDraw*>(shown_->display().draw.get())) {
        draw->PaintOn(painter);
        return;
    }
    painter.fillRect(rect(), Qt::black);
}

void CDrawWnd::resizeEvent(QResizeEvent*) {
    std::lock_guard lock(shown_->displayMutex());
    // Check lets the presenter refit to the new window size before the repaint.
    if (shown_->display().draw) shown_->display().draw->Check();
    update();
}

}  // namespace kx
