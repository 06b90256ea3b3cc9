#pragma once
// The drawing of the skin's images with QPainter at a display scale. Every shape is described in
// the image's own units (its size at scale 1) and drawn through a scaled painter, so scale 2 is
// as sharp as scale 1.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include "ui/skin/SkinIndex.h"

namespace kx::skin::art {

// A transparent image of size units x scale.
QImage NewImage(QSize units, int scale);
// A painter on image with antialiasing, scaled so that one unit is one pixel at scale 1.
void Begin(QPainter& painter, QImage& image, int scale);
// The font of the images' lettering.
QFont LetterFont(qreal pixelSize, int weight);

// Vector glyphs of the 18-unit button cells.
enum class Glyph {
    FullScreen,
    RestoreScreen,
    Play,
    Pause,
    Stop,
    PrevFrame,
    NextFrame,
    FlipUpDown,
    FlipLeftRight,
    Stretch,
    Capture,
    Print,
    ScreenMode,
    Swap,
    Folder,
    Minimize,
    Maximize,
    Restore,
    Close,
    About,
    CopyTo,
    Delete,
    Export,
    Calendar,
    Card,
    SideButton,
    SubMenuArrow,
    Tick,
    ChevronLeft,
    ChevronRight,
    Browse,
    Enlarge,
    Shrink,
};
// Draws glyph inside an 18 x 18 unit box at the painter's origin.
void DrawGlyph(QPainter& painter, Glyph glyph, const QColor& color);

QImage DrawToolStrip(int scale);
QImage DrawBarStrip(int scale);
QImage DrawButtonStrip(int scale);
QImage DrawListStrip(int scale);
QImage DrawCheckStrip(int scale);
QImage DrawPanelStrip(int scale);
QImage DrawBusyStrip(int scale);
QImage DrawLegendStrip(int scale);
QImage DrawBitmap(Bitmap bitmap, int scale);
QImage DrawMapCarIcon(int icon, int scale);
QImage DrawMapZoneIcon(int icon, int scale);

}  // namespace kx::skin::art
