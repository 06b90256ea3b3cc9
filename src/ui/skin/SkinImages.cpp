/*
 * Slices one horizontal image into equal cells and draws or copies a cell by index. StripImage and
 * BitmapImage draw each image through the art functions on first request, per scale and per strip
 * or bitmap, then return the stored one. Requests lock one mutex, and the returned references stay
 * valid for the process. A scale of zero or less means the value set by SetSkinScale, and any
 * scale of 2 or more is treated as 2. The map icons are drawn anew on each call.
 */
#include "ui/skin/SkinImages.h"

#include <QPainter>
#include <array>
#include <map>
#include <memory>
#include <mutex>

#include "ui/skin/SkinArt.h"

namespace kx::skin {

ImageStrip::ImageStrip(QImage image, QSize cell) : image_(std::move(image)), cell_(cell) {
    // Partial cells are dropped: a 100-wide image with 34-wide cells holds 2 cells. A cell with no
    // area leaves count_ at 0, so every index is outside.
    if (cell_.width() > 0 && cell_.height() > 0) count_ = image_.width() / cell_.width();
}

QRect ImageStrip::CellRect(int index) const {
    if (index < 0 || index >= count_) return {};
    // The cells lie in a single row, so only x depends on the index.
    return QRect(index * cell_.width(), 0, cell_.width(), cell_.height());
}

void ImageStrip::Draw(QPainter& painter, int index, const QRect& target) const {
    QRect source = CellRect(index);
    if (source.isEmpty() || target.isEmpty()) return;
    painter.drawImage(target, image_, source);
}

namespace {

// Stays 1 until SetSkinScale is called.
int g_scale = 1;

struct ScaleImages {
    std::array<std::unique_ptr<ImageStrip>, kStripCount> strips;
    std::array<std::unique_ptr<QImage>, kBitmapCount> bitmaps;
};

// The images of each scale in use, drawn on first use and kept for the process.
std::mutex g_mutex;
std::map<int, ScaleImages>& Cache() {
    static std::map<int, ScaleImages> cache;
    return cache;
}

int ValidScale(int scale) {
    // Example: with the skin scale 2, a request for 0 gives 2, for 3 gives 2, and for 1 gives 1.
    if (scale <= 0) scale = g_scale;
    return scale >= 2 ? 2 : 1;
}

QImage DrawStrip(Strip strip, int scale) {
    switch (strip) {
        case Strip::Tool:
            return art::DrawToolStrip(scale);
        case Strip::Bar:
            return art::DrawBarStrip(scale);
        case Strip::Button:
            return art::DrawButtonStrip(scale);
        case Strip::List:
            return art::DrawListStrip(scale);
        case Strip::Check:
            return art::DrawCheckStrip(scale);
        case Strip::Panel:
            return art::DrawPanelStrip(scale);
        case Strip::Busy:
            return art::DrawBusyStrip(scale);
        case Strip::Legend:
            return art::DrawLegendStrip(scale);
    }
    // Reached only for a value outside the enum: a null image, which gives a strip with no cells.
    return {};
}

}  // namespace

void SetSkinScale(int scale) {
    g_scale = scale >= 2 ? 2 : 1;
}
int SkinScale() {
    return g_scale;
}

const ImageStrip& StripImage(Strip strip, int scale) {
    scale = ValidScale(scale);
    // The lock is held while drawing, so two first requests for the same slot draw it once.
    std::lock_guard lock(g_mutex);
    auto& slot = Cache()[scale].strips[static_cast<std::size_t>(strip)];
    if (!slot)
        slot = std::make_unique<ImageStrip>(DrawStrip(strip, scale), Info(strip).cell * scale);
    return *slot;
}

const QImage& BitmapImage(Bitmap bitmap, int scale) {
    scale = ValidScale(scale);
    std::lock_guard lock(g_mutex);
    auto& slot = Cache()[scale].bitmaps[static_cast<std::size_t>(bitmap)];
    if (!slot) slot = std::make_unique<QImage>(art::DrawBitmap(bitmap, scale));
    return *slot;
}

// Not cached: each call draws a new image.
QImage MapCarIcon(int icon, int scale) {
    return art::DrawMapCarIcon(icon, ValidScale(scale));
}
QImage MapZoneIcon(int icon, int scale) {
    return art::DrawMapZoneIcon(icon, ValidScale(scale));
}

}  // namespace kx::skin
