#pragma once
// The shared images of the skinned controls, drawn by the program itself at the display scale
// (never an enlarged small bitmap) and kept once per process and scale.
#include <QImage>
#include <QRect>

#include "ui/skin/SkinIndex.h"

class QPainter;

namespace kx::skin {

// A strip of equally sized cells in one image.
class ImageStrip {
  public:
    ImageStrip() = default;
    ImageStrip(QImage image, QSize cell);

    QSize cellSize() const { return cell_; }
    int count() const { return count_; }
    const QImage& image() const { return image_; }
    // The cell's rectangle inside image(); empty for an index outside the strip.
    QRect CellRect(int index) const;
    QImage Cell(int index) const { return image_.copy(CellRect(index)); }

    // Draws cell index scaled to target; an index outside the strip draws nothing.
    void Draw(QPainter& painter, int index, const QRect& target) const;
    void Draw(QPainter& painter, int index, QPoint topLeft) const {
        Draw(painter, index, QRect(topLeft, cell_));
    }

  private:
    QImage image_;
    QSize cell_;
    int count_ = 0;
};

// The display scale of the controls; set once at start-up (1 or 2).
void SetSkinScale(int scale);
int SkinScale();

// The strip or bitmap at a scale (0: the skin's scale), drawn on first use.
const ImageStrip& StripImage(Strip strip, int scale = 0);
const QImage& BitmapImage(Bitmap bitmap, int scale = 0);

// The map page's marker icons (kMapIconSize square times the scale).
QImage MapCarIcon(int icon, int scale = 1);
QImage MapZoneIcon(int icon, int scale = 1);

}  // namespace kx::skin
