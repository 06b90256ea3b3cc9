/*
 * Draws the G-sensor graph into a cached image and adds the cell frames at paint time. Load resets
 * the cells for a duration and span, folds the sample bytes into per-cell peaks and rebuilds the
 * image. Rebuild scales a copy of those peaks into pixel rows and draws one polyline per axis
 * across the recorded width. SetPosition and clicks move two separate frames, current and clicked,
 * and repaint only the cell rectangles they touch. A click sends the owner a seek offset in
 * seconds through postMsg unless busy_ reports true.
 */
#include "ui/timeline/CKvn3GFLine.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "platform/qt/PostMsg.h"
#include "ui/skin/SkinImages.h"
#include "ui/timeline/TimelineColors.h"

namespace kx {
namespace {

using namespace timeline;

constexpr int kMinimumWidth = 120;
constexpr int kNoDataSourceX = 10;  // the no-data image is used from x = 10 of its bitmap

// Two nested one-pixel rectangles make a two-pixel frame; the -1 adjustment keeps the outer edge
// inside the cell.
void DoubleFrame(QPainter& painter, const QRect& cell, const QColor& color) {
    painter.setPen(color);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    painter.drawRect(cell.adjusted(1, 1, -2, -2));
}

}  // namespace

CKvn3GFLine::CKvn3GFLine(QObject* owner, std::function<bool()> busy, int scale, QWidget* parent)
    : QWidget(parent), owner_(owner), busy_(std::move(busy)), s_(scale) {
    setObjectName(QStringLiteral("CKvn3GFLine"));
    setAccessibleName(QStringLiteral("CKvn3GFLine"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    Rebuild();
    UpdateDescription();
}

QSize CKvn3GFLine::sizeHint() const {
    return {480 * s_, kGraphHeightUnits * s_};
}

void CKvn3GFLine::resizeEvent(QResizeEvent*) {
    // The image is never narrower than kMinimumWidth. For example, a 100 px widget draws 120 px
    // with 2 px cells, while a wider widget gets cells of width() / kGraphCells px.
    const int drawn = std::max(width(), kMinimumWidth);
    if (drawn == width_ && image_.height() == height()) return;
    width_ = drawn;
    cellWidth_ = width() <= kMinimumWidth ? 2 : width() / kGraphCells;
    Rebuild();
}

void CKvn3GFLine::SetScale(int secondsPerCell, int cellCount) {
    // Negative values become 0, and a secondsPerCell of 0 makes SetPosition and clicks ignore
    // their input; the count is capped at kGraphCells.
    cells_.secondsPerCell = std::max(secondsPerCell, 0);
    cells_.count = std::clamp(cellCount, 0, kGraphCells);
}

void CKvn3GFLine::Load(int durationSeconds, const std::uint8_t* samples, std::size_t length,
                       int spanMinutes) {
    cells_.Reset(durationSeconds, spanMinutes);
    // Both frames are dropped because cell numbers from the previous recording no longer apply.
    currentCell_ = -1;
    clickedCell_ = -1;
    cells_.Accumulate(samples, length);
    // loaded_ gates the axis lines in Rebuild, so it must be set before the rebuild for the new
    // data to be drawn.
    loaded_ = true;
    Rebuild();
    UpdateDescription();
    update();
}

void CKvn3GFLine::SetPosition(int seconds) {
    if (cells_.secondsPerCell <= 0 || seconds < 0) return;
    // For example, 5 s per cell and 23 s give cell 4; positions past the last cell are ignored,
    // not clamped.
    const int cell = seconds / cells_.secondsPerCell;
    if (cell == currentCell_ || cell >= cells_.count) return;
    if (currentCell_ >= 0) update(CellRect(currentCell_));
    currentCell_ = cell;
    // Reaching the clicked cell removes its frame, so that frame only marks a seek that is still
    // pending.
    if (clickedCell_ == cell) clickedCell_ = -1;
    update(CellRect(cell));
}

void CKvn3GFLine::Clear() {
    cells_ = GraphCells{};
    loaded_ = false;
    currentCell_ = clickedCell_ = -1;
    Rebuild();
    UpdateDescription();
    update();
}

QRect CKvn3GFLine::CellRect(int cell) const {
    return QRect(cell * cellWidth_, 0, cellWidth_, height());
}

void CKvn3GFLine::Rebuild() {
    const int h = std::max(height(), 1);
    image_ = QImage(std::max(width(), width_), h, QImage::Format_RGB32);
    image_.fill(kBand);
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // For example, 30 cells of 8 px stretch the recorded image over x 0 to 240 and the cropped
    // no-data image over the rest of the drawn width.
    const int recordedWidth = cells_.count * cellWidth_;
    const QImage& recorded = skin::BitmapImage(skin::Bitmap::GraphRecorded, s_);
    const QImage& noData = skin::BitmapImage(skin::Bitmap::GraphNoData, s_);
    if (recordedWidth > 0) painter.drawImage(QRect(0, 0, recordedWidth, h), recorded);
    if (recordedWidth < width_) {
        const QRect source(kNoDataSourceX * s_, 0, noData.width() - kNoDataSourceX * s_,
                           noData.height());
        painter.drawImage(QRect(recordedWidth, 0, width_ - recordedWidth, h), noData, source);
    }
    // rows_ is a copy of the peaks that ToRows converts for height h, while cells_ keeps the raw
    // peaks.
    rows_ = cells_;
    rows_.ToRows(h);
    if (loaded_ && cells_.count > 0) {
        for (int axis = 0; axis < kGraphAxes; ++axis) {
            painter.setPen(QPen(skin::kAxisColors[axis], 1));
            QPoint from(0, kGraphLineStartY);
            // Cell n ends at x = cellWidth_ * (n + 1) at that cell's row, so each line joins the
            // right edges of the cells.
            for (int cell = 0; cell < cells_.count; ++cell) {
                const QPoint to(cellWidth_ * (cell + 1), rows_.values[axis][cell]);
                painter.drawLine(from, to);
                from = to;
            }
        }
    }
}

void CKvn3GFLine::paintEvent(QPaintEvent*) {
    // The cache is rebuilt lazily here when the height changed or the widget grew past the image.
    if (image_.height() != height() || image_.width() < width()) Rebuild();
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
    if (width() > width_) painter.fillRect(QRect(width_, 0, width() - width_, height()), kBand);
    if (currentCell_ >= 0) DoubleFrame(painter, CellRect(currentCell_), kCurrentFrame);
    if (clickedCell_ >= 0) DoubleFrame(painter, CellRect(clickedCell_), kClickFrame);
}

void CKvn3GFLine::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || cells_.secondsPerCell <= 0) return;
    if (busy_ && busy_()) return;
    const int x = event->position().toPoint().x();
    if (x < 0) return;
    // For example, x 37 with 8 px cells is cell 4, and with 5 s per cell the owner is asked to
    // seek to 20 s.
    const int cell = x / cellWidth_;
    if (cell >= cells_.count) return;
    clickedCell_ = cell;
    update(CellRect(cell));
    postMsg(owner_, Msg::Seek, 3, cell * cells_.secondsPerCell);
}

void CKvn3GFLine::UpdateDescription() {
    setAccessibleDescription(
        loaded_ ? QString::asprintf("%d cells of %d s", cells_.count, cells_.secondsPerCell)
                : QStringLiteral("no data"));
}

}  // namespace kx
