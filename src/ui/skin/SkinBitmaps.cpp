// The single bitmaps (logo, idle picture, backgrounds, slider, toggle) and the map icons.
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "ui/skin/SkinArt.h"
#include "ui/skin/SkinColors.h"

namespace kx::skin::art {

// The pixel size is the unit size times the scale, so 30 x 30 units at scale 2 give 60 x 60
// pixels. The fill is needed because a new QImage's pixels are not initialised.
QImage NewImage(QSize units, int scale) {
    QImage image(units * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void Begin(QPainter& painter, QImage& image, int scale) {
    painter.begin(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // The scale is set after begin, so every later coordinate is in units: at scale 2, a line from
    // (0, 0) to (18, 0) covers 36 pixels.
    painter.scale(scale, scale);
}

QFont LetterFont(qreal pixelSize, int weight) {
    QFont font;
    // The families are tried in order, and the second one serves where the first is not installed.
    font.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("DejaVu Sans")});
    // Pixels, not points: the lettering must not follow a screen's dots per inch.
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    // Without hinting, glyph outlines are not snapped to the pixel grid, so the lettering keeps
    // the same shapes at scale 1 and scale 2.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

namespace {

// The camera lens mark of the logo and the idle picture, centred at c with radius r.
void LensMark(QPainter& p, QPointF c, qreal r) {
    // The gradient centre sits up and to the left of the disc and reaches past its edge. For the
    // logo (c = (34, 30.5), r = 19) it is centred at (28.3, 24.8) with radius 22.8, so the light
    // part falls toward the top left.
    QRadialGradient glass(c - QPointF(r * 0.3, r * 0.3), r * 1.2);
    glass.setColorAt(0, QColor(70, 214, 228));
    glass.setColorAt(0.55, QColor(22, 120, 136));
    glass.setColorAt(1, QColor(8, 40, 50));
    // Every size is a fraction of r (rim 0.12 r, inner ring 0.58 r, highlight dot 0.16 r), so the
    // mark keeps its proportions at any radius.
    p.setPen(QPen(QColor(200, 236, 240), r * 0.12));
    p.setBrush(glass);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(255, 255, 255, 60), r * 0.08));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r * 0.58, r * 0.58);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(c + QPointF(-r * 0.32, -r * 0.34), r * 0.16, r * 0.16);
}

void DrawLogo(QPainter& p, QSizeF size) {
    // Units: 314 x 61. A lens, the model in bold and a spaced "VIEWER" under a thin rule.
    p.scale(size.width() / 314.0, size.height() / 61.0);
    // A radius of 19 around y 30.5 spans 11.5 to 49.5, which fits inside the 61-unit height.
    LensMark(p, {34, 30.5}, 19);
    // A red recording dot on the lens rim.
    p.setPen(QPen(QColor(35, 24, 22), 1.5));
    p.setBrush(QColor(236, 64, 52));
    p.drawEllipse(QPointF(48, 16), 4.2, 4.2);

    QFont big = LetterFont(34, QFont::Black);
    big.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    p.setFont(big);
    p.setPen(QColor(246, 246, 246));
    // The text box starts at x 64, to the right of the lens, whose disc ends at 34 + 19 = 53.
    p.drawText(QRectF(64, 2, 250, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KX-TMQ4"));
    p.setPen(QPen(kAccent, 1.4));
    p.drawLine(QPointF(66, 44), QPointF(300, 44));
    QFont small = LetterFont(11.5, QFont::DemiBold);
    // The wide absolute spacing spreads the small caption across the rule drawn above it.
    small.setLetterSpacing(QFont::AbsoluteSpacing, 5.2);
    p.setFont(small);
    p.setPen(QColor(170, 214, 220));
    p.drawText(QRectF(66, 45.5, 240, 15), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("DASH CAMERA VIEWER"));
}

void DrawIdle(QPainter& p) {
    // Units: 434 x 234. A quiet road at dusk under a big play mark.
    QRectF all(0, 0, 434, 234);
    QLinearGradient sky(0, 0, 0, 234);
    sky.setColorAt(0, QColor(12, 20, 30));
    sky.setColorAt(0.55, QColor(9, 15, 23));
    sky.setColorAt(1, QColor(5, 10, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(all.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    // Road: two edges running to a vanishing point and dashed centre marks.
    QPointF vanish(217, 120);
    // The fade runs from fully transparent at the horizon (y 120) to alpha 120 at the bottom, so
    // the road edges brighten toward the viewer.
    QLinearGradient fade(0, 120, 0, 234);
    fade.setColorAt(0, QColor(57, 182, 196, 0));
    fade.setColorAt(1, QColor(57, 182, 196, 120));
    p.setPen(QPen(QBrush(fade), 2));
    p.drawLine(vanish, QPointF(40, 234));
    p.drawLine(vanish, QPointF(394, 234));
    // Qt measures a dash pattern in pen widths, so {4, 5} with a 3-unit pen gives 12 units on and
    // 15 off.
    QPen dash(QBrush(fade), 3, Qt::CustomDashLine, Qt::FlatCap);
    dash.setDashPattern({4, 5});
    p.setPen(dash);
    // The centre marks start 6 units below the vanishing point rather than at it.
    p.drawLine(vanish + QPointF(0, 6), QPointF(217, 234));
    // Horizon line.
    QLinearGradient horizon(40, 0, 394, 0);
    horizon.setColorAt(0, QColor(57, 182, 196, 0));
    horizon.setColorAt(0.5, QColor(57, 182, 196, 90));
    horizon.setColorAt(1, QColor(57, 182, 196, 0));
    p.setPen(QPen(QBrush(horizon), 1));
    p.drawLine(QPointF(40, 120), QPointF(394, 120));

    // Play mark in a ring.
    QPointF c(217, 92);
    // The ring has radius 40 around (217, 92), so it spans y 52 to 132 and crosses the horizon at
    // y 120.
    p.setPen(QPen(QColor(57, 182, 196, 200), 3));
    p.setBrush(QColor(10, 18, 26, 220));
    p.drawEllipse(c, 40, 40);
    p.setPen(QPen(QColor(230, 246, 248), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(230, 246, 248));
    QPainterPath play;
    // The triangle spans x from c - 12 to c + 20, which puts more of it to the right of the ring's
    // centre.
    play.moveTo(c + QPointF(-12, -18));
    play.lineTo(c + QPointF(20, 0));
    play.lineTo(c + QPointF(-12, 18));
    play.closeSubpath();
    p.drawPath(play);

    // Two small channel tags: front and rear.
    QFont tag = LetterFont(10, QFont::Bold);
    p.setFont(tag);
    for (int i = 0; i < 2; ++i) {
        // The tags span x 140 to 188 and 246 to 294; the line drawn after the loop joins 188 to
        // 246 at the tags' middle height, 146 + 8.5 = 154.5.
        QRectF r(i == 0 ? 140 : 246, 146, 48, 17);
        p.setPen(QPen(QColor(57, 182, 196, 150), 1));
        p.setBrush(QColor(57, 182, 196, 30));
        p.drawRoundedRect(r, 8.5, 8.5);
        p.setPen(QColor(160, 220, 228));
        p.drawText(r, Qt::AlignCenter, i == 0 ? QStringLiteral("FRONT") : QStringLiteral("REAR"));
    }
    p.setPen(QPen(QColor(57, 182, 196, 110), 1));
    p.drawLine(QPointF(188, 154.5), QPointF(246, 154.5));
}

void DrawToolBackground(QPainter& p) {
    QLinearGradient fill(0, 0, 0, 35);
    fill.setColorAt(0, QColor(26, 32, 41));
    fill.setColorAt(1, QColor(13, 18, 25));
    // The background is 21 x 35 units: a vertical gradient with a faint light top row and a dark
    // bottom row.
    p.fillRect(QRectF(0, 0, 21, 35), fill);
    p.fillRect(QRectF(0, 0, 21, 1), QColor(255, 255, 255, 16));
    p.fillRect(QRectF(0, 34, 21, 1), QColor(0, 0, 0, 200));
}

void DrawGraph(QPainter& p, bool recorded) {
    QRectF all(0, 0, 250, 101);
    if (recorded) {
        QLinearGradient fill(0, 0, 0, 101);
        fill.setColorAt(0, QColor(250, 251, 252));
        fill.setColorAt(1, QColor(236, 239, 242));
        p.fillRect(all, fill);
        p.setPen(QPen(QColor(214, 219, 224), 1));
        // Lines sit on half units so that a 1-unit line at scale 1 covers exactly one pixel row
        // instead of blurring over two.
        for (int y : {25, 75}) p.drawLine(QPointF(0, y + 0.5), QPointF(250, y + 0.5));
        // Vertical lines every 25 units, from x 25 to x 225: nine lines.
        for (int x = 25; x < 250; x += 25) p.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, 101));
        p.setPen(QPen(QColor(176, 184, 192), 1));
        p.drawLine(QPointF(0, 50.5), QPointF(250, 50.5));
    } else {
        p.fillRect(all, QColor(212, 214, 217));
        p.setPen(QPen(QColor(198, 201, 205), 1.2));
        // The hatch starts at x -101 so that the 45-degree lines, each rising 101 units, cover the
        // left edge as well; they repeat every 8 units.
        for (int x = -101; x < 250; x += 8) p.drawLine(QPointF(x, 101), QPointF(x + 101, 0));
        p.setPen(QPen(QColor(188, 192, 197), 1));
        p.drawLine(QPointF(0, 50.5), QPointF(250, 50.5));
    }
}

void DrawSlider(QPainter& p, Bitmap which) {
    // The canvas is 258 units wide, then comes a 2-unit gap, then the 14-unit handle strip from x
    // 260 to 274.
    QRectF canvas(0, 0, 258, 101), strip(260, 0, 14, 101);
    if (which == Bitmap::SliderCanvas) {
        QLinearGradient fill(0, 0, 0, 101);
        fill.setColorAt(0, QColor(16, 22, 30));
        fill.setColorAt(0.5, QColor(20, 27, 36));
        fill.setColorAt(1, QColor(16, 22, 30));
        // The whole 274-unit width is first filled with the panel colour, so the gap between the
        // canvas and the strip shows that colour.
        p.fillRect(QRectF(0, 0, 274, 101), QColor(5, 10, 16));
        p.fillRect(canvas, fill);
        p.setPen(QPen(QColor(40, 48, 58), 1));
        for (int y : {17, 34, 67, 84}) p.drawLine(QPointF(0, y + 0.5), QPointF(258, y + 0.5));
        for (int x = 12; x < 258; x += 25) p.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, 101));
        p.setPen(QPen(QColor(80, 92, 104), 1));
        p.drawLine(QPointF(0, 50.5), QPointF(258, 50.5));
        // The handle strip: a recessed track.
        p.setPen(QPen(QColor(52, 60, 70), 1));
        p.setBrush(QColor(10, 15, 22));
        p.drawRoundedRect(strip.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    } else if (which == Bitmap::SliderBand) {
        QLinearGradient band(0, 0, 0, 101);
        band.setColorAt(0, QColor(57, 182, 196, 40));
        band.setColorAt(0.5, QColor(57, 182, 196, 90));
        band.setColorAt(1, QColor(57, 182, 196, 40));
        p.fillRect(canvas, band);
    } else {
        QLinearGradient handle(260, 0, 274, 0);
        handle.setColorAt(0, QColor(84, 204, 218));
        handle.setColorAt(1, QColor(40, 150, 166));
        p.setPen(Qt::NoPen);
        p.setBrush(handle);
        // The handle is inset 1 unit on each side of the strip, covering x 261 to 273.
        p.drawRect(strip.adjusted(1, 0, -1, 0));
        p.setPen(QPen(QColor(10, 50, 58, 160), 1));
        // Four grip lines at y 44, 48, 52 and 56, around the canvas's middle line at 50.5.
        for (int y = 44; y <= 56; y += 4) p.drawLine(QPointF(263, y + 0.5), QPointF(271, y + 0.5));
    }
}

void DrawSelectedDay(QPainter& p) {
    QLinearGradient fill(0, 0, 0, 19);
    fill.setColorAt(0, QColor(64, 190, 204));
    fill.setColorAt(1, QColor(32, 146, 162));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1, 0.5, 21, 18), 5, 5);
}

void DrawDispBut(QPainter& p, bool on) {
    // A corner radius of 14, half the 28-unit height, gives the pill fully round ends.
    QRectF pill(1, 1, 86, 28);
    p.setPen(QPen(on ? QColor(120, 220, 232) : QColor(150, 158, 166), 1.2));
    p.setBrush(on ? QColor(36, 150, 166) : QColor(20, 26, 34));
    p.drawRoundedRect(pill, 14, 14);
    // A slow-motion mark: a play triangle behind two short bars.
    QColor ink = on ? QColor(255, 255, 255) : QColor(214, 220, 226);
    // save/restore keeps the translation used for the glyph from shifting the text drawn after it.
    p.save();
    // The 18-unit glyph box is placed at (10, 6), so it spans (10, 6) to (28, 24) inside the pill.
    p.translate(10, 6);
    DrawGlyph(p, Glyph::Play, ink);
    p.restore();
    p.setPen(ink);
    p.setFont(LetterFont(13, QFont::Bold));
    // The label is "0.5" followed by the Unicode multiplication sign.
    p.drawText(QRectF(30, 1, 54, 28), Qt::AlignCenter, QStringLiteral("0.5\u00D7"));
}

}  // namespace

QImage DrawBitmap(Bitmap bitmap, int scale) {
    // ScaledSize gives the bitmap's size in pixels at this scale.
    QSize size = ScaledSize(bitmap, scale);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p;
    // The logo has its own size at scale 2, so it is scaled by size rather than by the scale.
    Begin(p, image, bitmap == Bitmap::Logo ? 1 : scale);
    // The switch has no default, so a Bitmap value not listed here returns a transparent image.
    switch (bitmap) {
        case Bitmap::Logo:
            DrawLogo(p, size);
            break;
        case Bitmap::Idle:
            DrawIdle(p);
            break;
        case Bitmap::ToolBackground:
            DrawToolBackground(p);
            break;
        case Bitmap::GraphRecorded:
            DrawGraph(p, true);
            break;
        case Bitmap::GraphNoData:
            DrawGraph(p, false);
            break;
        case Bitmap::SliderCanvas:
        case Bitmap::SliderBand:
        case Bitmap::SliderHandle:
            DrawSlider(p, bitmap);
            break;
        case Bitmap::SelectedDay:
            DrawSelectedDay(p);
            break;
        case Bitmap::DispButOff:
            DrawDispBut(p, false);
            break;
        case Bitmap::DispButOn:
            DrawDispBut(p, true);
            break;
    }
    return image;
}

QImage DrawMapCarIcon(int icon, int scale) {
    // The table holds one colour for each car icon; entries 1 and 3 reuse the recording-kind
    // colours.
    static const QColor colors[kMapCarIconCount] = {QColor(30, 136, 229), kKindColors[1],
                                                    QColor(110, 112, 118), kKindColors[3],
                                                    QColor(220, 50, 47)};
    QImage image = NewImage(QSize(kMapIconSize, kMapIconSize), scale);
    QPainter p;
    Begin(p, image, scale);
    // The index is clamped, so -3 draws as icon 0 and 99 draws as the last icon.
    QColor c = colors[std::clamp(icon, 0, kMapCarIconCount - 1)];
    // A disc with a white rim and a car seen from above, nose up.
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(c);
    // A disc centred at (15, 15) with a white 2-unit rim; the car body is a 9 x 17 rounded
    // rectangle on top of it.
    p.drawEllipse(QPointF(15, 15), 12.5, 12.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(10.5, 6.5, 9, 17), 3.5, 3.5);
    p.setBrush(c.darker(140));
    // The larger, darker window sits nearer the top, which marks the front of the car as pointing
    // up.
    p.drawRoundedRect(QRectF(12, 10, 6, 3.4), 1.2, 1.2);
    p.drawRoundedRect(QRectF(12, 18, 6, 2.6), 1, 1);
    return image;
}

QImage DrawMapZoneIcon(int icon, int scale) {
    static const QColor colors[kMapZoneIconCount] = {QColor(220, 50, 47), kKindColors[3],
                                                     QColor(236, 190, 30)};
    QImage image = NewImage(QSize(kMapIconSize, kMapIconSize), scale);
    QPainter p;
    Begin(p, image, scale);
    QColor c = colors[std::clamp(icon, 0, kMapZoneIconCount - 1)];
    // A warning triangle with an exclamation mark.
    QPainterPath tri;
    // The triangle has its apex at (15, 3) and its base from x 2 to x 28 at y 26.
    tri.moveTo(15, 3);
    tri.lineTo(28, 26);
    tri.lineTo(2, 26);
    tri.closeSubpath();
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(c);
    p.drawPath(tri);
    p.setPen(Qt::NoPen);
    // This test reads the unclamped icon: only icon 2 draws its mark in dark grey, and every other
    // icon draws it in white.
    p.setBrush(icon == 2 ? QColor(30, 30, 30) : Qt::white);
    // The 2.8-unit bar starts at 13.6, which centres it on x 15, the same x as the dot below it.
    p.drawRoundedRect(QRectF(13.6, 10, 2.8, 9), 1.2, 1.2);
    p.drawEllipse(QPointF(15, 22), 1.6, 1.6);
    return image;
}

}  // namespace kx::skin::art
