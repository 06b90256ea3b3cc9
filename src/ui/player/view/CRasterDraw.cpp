/*
 * Copies each BGRA picture into a source image the picture's size. Compose then scales the zoom
 * rectangle of that source onto a window-sized back buffer with the flips applied, and Show queues
 * a repaint whose paint event draws the buffer through PaintOn. Init has to run first, because it
 * sizes the back buffer from the window. Check re-sizes the buffer when the window changes and
 * carries the last frame over, stretched.
 */
#include "ui/player/view/CRasterDraw.h"

#include <QMetaObject>
#include <cstring>

namespace kx {
namespace {

// Smooth scaling only when the picture is really resized; near 1:1 it would only blur.
constexpr int kSmoothScalingThreshold = 9;

}  // namespace

QSize CRasterDraw::WindowSize() const {
    QSize size = window_ ? window_->size() : QSize();
    // A missing or empty window gives 1 x 1, so the back buffer never gets an empty size.
    return size.isEmpty() ? QSize(1, 1) : size;
}

int CRasterDraw::Resize(int width, int height) {
    // A zero or negative size leaves the source image as it was and reports no display.
    if (width <= 0 || height <= 0) return kDisplayNone;
    sourceWidth_ = width;
    sourceHeight_ = height;
    // Draw copies rows into this image byte for byte, 4 bytes per pixel.
    source_ = QImage(width, height, QImage::Format_RGB32);
    source_.fill(Qt::black);
    return kDisplayBgra32;
}

int CRasterDraw::Init(int width, int height) {
    if (!window_) return kDisplayNone;
    backBuffer_ = QImage(WindowSize(), QImage::Format_RGB32);
    backBuffer_.fill(Qt::black);
    return Resize(width, height);
}

bool CRasterDraw::Draw(const Picture* picture, int flip, bool /*repaint*/) {
    if (picture) {
        // Only BGRA pictures that have a first plane are taken. Anything else leaves the screen
        // untouched and reports failure.
        if (picture->displayType != kDisplayBgra32 || !picture->planes[0]) return false;
        if (picture->width != source_.width() || picture->height != source_.height())
            Resize(picture->width, picture->height);
        // Rows are copied one by one because the picture's stride can exceed width * 4 and the
        // image's scan lines have their own layout. For example, width 1280 copies 5120 bytes per
        // row whatever the strides are.
        for (int y = 0; y < picture->height; ++y)
            std::memcpy(source_.scanLine(y),
                        picture->planes[0] + static_cast<std::ptrdiff_t>(y) * picture->strides[0],
                        static_cast<std::size_t>(picture->width) * 4);
    }
    // A null picture skips the copy and re-composes the last source, so a zoom or flip change
    // shows without a new frame.
    Compose(flip);
    Show();
    return true;
}

void CRasterDraw::Compose(int flip) {
    if (source_.isNull()) return;
    // Without a zoom rectangle the whole source is used.
    QRect sourceRect = zoom_.empty() ? source_.rect()
                                     : QRect(zoom_.left, zoom_.top, zoom_.width(), zoom_.height());
    QRectF target(0, 0, backBuffer_.width(), backBuffer_.height());
    QPainter painter(&backBuffer_);
    // Only widths are compared. A 1280-wide source on a 1275-wide buffer differs by 5 and is drawn
    // unsmoothed; on a 1920-wide buffer it is smoothed.
    bool resized = std::abs(sourceRect.width() - backBuffer_.width()) > kSmoothScalingThreshold;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, resized);
    // Flips mirror the target around the buffer's centre.
    QTransform mirror;
    // Translate to the centre, scale by -1 on each flipped axis, then translate back. A left-right
    // flip maps x to width - x, so the picture stays inside the buffer.
    mirror.translate(target.width() / 2, target.height() / 2);
    mirror.scale((flip & kFlipLeftRight) ? -1 : 1, (flip & kFlipUpDown) ? -1 : 1);
    mirror.translate(-target.width() / 2, -target.height() / 2);
    painter.setTransform(mirror);
    painter.drawImage(target, source_, sourceRect);
}

void CRasterDraw::Clear() {
    backBuffer_.fill(Qt::black);
    Show();
}

bool CRasterDraw::Check() {
    if (!window_) return false;
    QSize size = WindowSize();
    // An unchanged size needs no work. Check returns false only when there is no window.
    if (size == backBuffer_.size()) return true;
    // Keep the last picture visible, stretched, until the next one arrives.
    QImage resized(size, QImage::Format_RGB32);
    resized.fill(Qt::black);
    if (!backBuffer_.isNull()) {
        QPainter painter(&resized);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), size), backBuffer_);
    }
    backBuffer_ = std::move(resized);
    return true;
}

void CRasterDraw::Show() {
    // Draw may run on the play thread; the window repaints on its own thread.
    if (window_) QMetaObject::invokeMethod(window_.data(), "update", Qt::QueuedConnection);
}

// Draws the buffer unscaled at the origin; Check keeps it at the window's size.
void CRasterDraw::PaintOn(QPainter& painter) {
    painter.drawImage(0, 0, backBuffer_);
}

}  // namespace kx
