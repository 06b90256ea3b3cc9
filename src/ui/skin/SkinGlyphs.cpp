// The button glyphs: outlines 1.6 units wide with round ends, solid shapes for the transport.
#include <QPainterPath>
#include <cmath>

#include "ui/skin/SkinArt.h"

namespace kx::skin::art {
namespace {

// Default outline width in glyph units; the transport shapes are filled and do not use it.
constexpr qreal kStroke = 1.6;

// Round caps and joins soften the ends and corners of open strokes such as ticks, chevrons and
// arrow heads.
QPen StrokePen(const QColor& color, qreal width = kStroke) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Sets up stroking only, with no fill, so shapes drawn after this call are hollow until Solid is
// called.
void Outline(QPainter& p, const QColor& c, qreal width = kStroke) {
    p.setPen(StrokePen(c, width));
    p.setBrush(Qt::NoBrush);
}

// Sets up filling only, with no pen, so edges are not widened by a stroke.
void Solid(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
}

// The first point starts the path and each later one adds a straight edge. closeSubpath joins the
// last point back to the first, so callers list each corner only once.
QPainterPath Polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (QPointF point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    path.closeSubpath();
    return path;
}

// A rounded triangle pointing right inside (x0, y0) .. (x1, y1).
void Triangle(QPainter& p, const QColor& c, qreal x0, qreal y0, qreal x1, qreal y1, bool right) {
    // With right false the points are mirrored in x, so the tip sits at x0 and the triangle points
    // left. The 1.2 pen over the fill rounds the corners and makes the shape 0.6 larger on each
    // side than the given box.
    QPainterPath path = right ? Polygon({{x0, y0}, {x1, (y0 + y1) / 2}, {x0, y1}})
                              : Polygon({{x1, y0}, {x0, (y0 + y1) / 2}, {x1, y1}});
    p.setPen(QPen(c, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(c);
    p.drawPath(path);
}

// Coordinates assume an 18-unit square: a = 3 and b = 15 are the corner positions, and l = 4.5 is
// the arm length.
void Corners(QPainter& p, const QColor& c, bool inward) {
    Outline(p, c);
    const qreal a = 3, b = 15, l = 4.5;
    // Outward: each L has its elbow at the box corner and its arms running along the edges, for
    // example (3, 7.5) to (3, 3) to (7.5, 3).
    if (!inward) {
        p.drawPolyline(QPolygonF({{a, a + l}, {a, a}, {a + l, a}}));
        p.drawPolyline(QPolygonF({{b - l, a}, {b, a}, {b, a + l}}));
        p.drawPolyline(QPolygonF({{b, b - l}, {b, b}, {b - l, b}}));
        p.drawPolyline(QPolygonF({{a + l, b}, {a, b}, {a, b - l}}));
    } else {
        // Inward: each elbow sits at i = 7.2 or 18 - i = 10.8, so the arms point back to the
        // edges. For example (3, 7.2) to (7.2, 7.2) to (7.2, 3), which mirrors to (10.8, 3) to
        // (10.8, 7.2) to (15, 7.2).
        const qreal i = 7.2;
        p.drawPolyline(QPolygonF({{a, i}, {i, i}, {i, a}}));
        p.drawPolyline(QPolygonF({{18 - i, a}, {18 - i, i}, {b, i}}));
        p.drawPolyline(QPolygonF({{b, 18 - i}, {18 - i, 18 - i}, {18 - i, b}}));
        p.drawPolyline(QPolygonF({{i, b}, {i, 18 - i}, {a, 18 - i}}));
    }
}

void Flip(QPainter& p, const QColor& c) {
    // Two mirrored triangles about a dashed axis (drawn for the up-down flip).
    Outline(p, c, 1.3);
    // The upper triangle is outlined with the thinner 1.3 pen; the lower one below is filled, so
    // the two halves differ.
    p.drawPath(Polygon({{4.5, 7.2}, {13.5, 7.2}, {9, 2.5}}));
    Solid(p, c);
    p.drawPath(Polygon({{4.5, 10.8}, {13.5, 10.8}, {9, 15.5}}));
    // Dashes of 1.5 on and 1.5 off with flat caps, so the round caps of StrokePen do not close the
    // gaps. The axis runs along y = 9, the centre of the square.
    QPen dash(c, 1.2, Qt::CustomDashLine, Qt::FlatCap);
    dash.setDashPattern({1.5, 1.5});
    p.setPen(dash);
    p.drawLine(QPointF(1.5, 9), QPointF(16.5, 9));
}

// A page outline with its top-right corner cut off by fold units. The current pen and brush are
// used unchanged.
void Document(QPainter& p, qreal x, qreal y, qreal w, qreal h) {
    QPainterPath path;
    const qreal fold = 3;
    path.moveTo(x, y);
    path.lineTo(x + w - fold, y);
    path.lineTo(x + w, y + fold);
    path.lineTo(x + w, y + h);
    path.lineTo(x, y + h);
    path.closeSubpath();
    p.drawPath(path);
}

// Both head lines lean 0.65 radians either side of the shaft. Example: from (9, 9) to (4.6, 9)
// with head 2.4 gives angle pi, so a is about (6.51, 7.55) and b about (6.51, 10.45).
void Arrow(QPainter& p, QPointF from, QPointF to, qreal head) {
    p.drawLine(from, to);
    qreal angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    const qreal spread = 0.65;
    QPointF a(to.x() - head * std::cos(angle - spread), to.y() - head * std::sin(angle - spread));
    QPointF b(to.x() - head * std::cos(angle + spread), to.y() - head * std::sin(angle + spread));
    p.drawPolyline(QPolygonF({a, to, b}));
}

}  // namespace

// Draws one glyph in an 18-unit square with the painter's current transform, so the caller sets
// any scaling. save and restore keep the pen, brush, transform and composition changes made here
// from reaching the caller. A glyph value with no case draws nothing.
void DrawGlyph(QPainter& p, Glyph glyph, const QColor& c) {
    p.save();
    switch (glyph) {
        case Glyph::FullScreen:
            Corners(p, c, false);
            break;
        case Glyph::RestoreScreen:
            Corners(p, c, true);
            break;
        case Glyph::Play:
            // Filled and outlined in one colour; the 1.2 pen makes it reach from about 4.4 to 15.6
            // across.
            Triangle(p, c, 5, 3.2, 15, 14.8, true);
            break;
        case Glyph::Pause:
            Solid(p, c);
            p.drawRoundedRect(QRectF(4.2, 3.5, 3.6, 11), 1, 1);
            p.drawRoundedRect(QRectF(10.2, 3.5, 3.6, 11), 1, 1);
            break;
        case Glyph::Stop:
            Solid(p, c);
            p.drawRoundedRect(QRectF(4, 4, 10, 10), 1.6, 1.6);
            break;
        case Glyph::PrevFrame:
            Solid(p, c);
            p.drawRoundedRect(QRectF(3.5, 4, 2.4, 10), 0.8, 0.8);
            Triangle(p, c, 7.5, 4, 14.5, 14, false);
            break;
        case Glyph::NextFrame:
            Solid(p, c);
            // The mirror of PrevFrame: 18 - (3.5 + 2.4) = 12.1, so the bar sits against the right
            // edge.
            p.drawRoundedRect(QRectF(12.1, 4, 2.4, 10), 0.8, 0.8);
            Triangle(p, c, 3.5, 4, 10.5, 14, true);
            break;
        case Glyph::FlipUpDown:
            Flip(p, c);
            break;
        case Glyph::FlipLeftRight:
            // A point (x, y) lands at (18 - y, x). The dashed axis y = 9 becomes the vertical line
            // x = 9, the hollow triangle moves to the right and the solid one to the left.
            p.translate(18, 0);
            p.rotate(90);
            Flip(p, c);
            break;
        case Glyph::Stretch:
            Outline(p, c, 1.4);
            p.drawRoundedRect(QRectF(1.8, 4.2, 14.4, 9.6), 1.6, 1.6);
            // Both arrows start at the centre and point outward along y = 9.
            Arrow(p, {9, 9}, {4.6, 9}, 2.4);
            Arrow(p, {9, 9}, {13.4, 9}, 2.4);
            break;
        case Glyph::Capture: {
            Outline(p, c, 1.5);
            QPainterPath body;
            body.addRoundedRect(QRectF(2, 5.2, 14, 9.8), 2, 2);
            p.drawPath(body);
            p.drawPolyline(QPolygonF({{6, 5.2}, {7.2, 3}, {10.8, 3}, {12, 5.2}}));
            p.drawEllipse(QPointF(9, 10), 2.7, 2.7);
            Solid(p, c);
            p.drawEllipse(QPointF(13.6, 7.4), 0.8, 0.8);
            break;
        }
        case Glyph::Print:
            Outline(p, c, 1.5);
            p.drawPolyline(QPolygonF({{5, 7}, {5, 2.8}, {13, 2.8}, {13, 7}}));
            p.drawRoundedRect(QRectF(2, 7, 14, 6.5), 1.6, 1.6);
            // The sheet in front of the body: clear the body's line behind it first.
            p.setCompositionMode(QPainter::CompositionMode_Clear);
            // Under Clear the fill colour is ignored, and every pixel in the rectangle already
            // held by the painter's device becomes transparent. This includes anything drawn there
            // before this call, so the sheet is only readable on a device with alpha.
            p.fillRect(QRectF(4.4, 10.2, 9.2, 6.2), Qt::transparent);
            // SourceOver must be restored before the sheet's outline, or it would be cleared as
            // well.
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.drawRect(QRectF(5.2, 11, 7.6, 4.6));
            Solid(p, c);
            p.drawEllipse(QPointF(13.4, 9.2), 0.75, 0.75);
            break;
        case Glyph::ScreenMode:
            Outline(p, c, 1.5);
            p.drawRoundedRect(QRectF(2, 3.5, 14, 11), 1.6, 1.6);
            Solid(p, c);
            p.drawRoundedRect(QRectF(9.4, 8.8, 5, 4), 0.8, 0.8);
            break;
        case Glyph::Swap:
            Outline(p, c, 1.5);
            Arrow(p, {3, 6.2}, {15, 6.2}, 3);
            Arrow(p, {15, 11.8}, {3, 11.8}, 3);
            break;
        case Glyph::Folder: {
            Outline(p, c, 1.5);
            QPainterPath path;
            path.moveTo(2, 14.5);
            path.lineTo(2, 4);
            path.lineTo(6.6, 4);
            path.lineTo(8.2, 5.8);
            path.lineTo(16, 5.8);
            path.lineTo(16, 14.5);
            path.closeSubpath();
            p.drawPath(path);
            p.drawLine(QPointF(2, 8.2), QPointF(16, 8.2));
            break;
        }
        case Glyph::Minimize:
            Outline(p, c, 1.7);
            p.drawLine(QPointF(4, 12.5), QPointF(14, 12.5));
            break;
        case Glyph::Maximize:
            Outline(p, c, 1.5);
            p.drawRoundedRect(QRectF(4, 4, 10, 10), 1.2, 1.2);
            break;
        case Glyph::Restore:
            Outline(p, c, 1.4);
            p.drawRoundedRect(QRectF(3.5, 6.5, 8, 8), 1, 1);
            p.drawPolyline(
                QPolygonF({{6.5, 6.5}, {6.5, 3.5}, {14.5, 3.5}, {14.5, 11.5}, {11.5, 11.5}}));
            break;
        case Glyph::Close:
            Outline(p, c, 1.7);
            p.drawLine(QPointF(4.5, 4.5), QPointF(13.5, 13.5));
            p.drawLine(QPointF(13.5, 4.5), QPointF(4.5, 13.5));
            break;
        case Glyph::About:
            Outline(p, c, 1.5);
            p.drawEllipse(QPointF(9, 9), 6.8, 6.8);
            Solid(p, c);
            p.drawEllipse(QPointF(9, 5.6), 1.05, 1.05);
            p.drawRoundedRect(QRectF(8.1, 7.8, 1.8, 5.6), 0.8, 0.8);
            break;
        case Glyph::CopyTo:
            Outline(p, c, 1.4);
            Document(p, 2.5, 2, 8.5, 10.5);
            Document(p, 7, 5.5, 8.5, 10.5);
            break;
        case Glyph::Delete:
            Outline(p, c, 1.5);
            p.drawLine(QPointF(2.5, 4.5), QPointF(15.5, 4.5));
            p.drawPolyline(QPolygonF({{6.5, 4.5}, {7.2, 2.5}, {10.8, 2.5}, {11.5, 4.5}}));
            p.drawPolyline(QPolygonF({{4, 4.5}, {5, 15.5}, {13, 15.5}, {14, 4.5}}));
            p.drawLine(QPointF(7.6, 7.5), QPointF(7.8, 12.8));
            p.drawLine(QPointF(10.4, 7.5), QPointF(10.2, 12.8));
            break;
        case Glyph::Export:
            Outline(p, c, 1.5);
            p.drawPolyline(
                QPolygonF({{6, 6.5}, {3, 6.5}, {3, 15.5}, {15, 15.5}, {15, 6.5}, {12, 6.5}}));
            Arrow(p, {9, 11.5}, {9, 2.2}, 3);
            break;
        case Glyph::Calendar:
            Outline(p, c, 1.4);
            p.drawRoundedRect(QRectF(2.5, 3.8, 13, 11.7), 1.6, 1.6);
            p.drawLine(QPointF(2.5, 7.4), QPointF(15.5, 7.4));
            p.drawLine(QPointF(6, 2.2), QPointF(6, 5));
            p.drawLine(QPointF(12, 2.2), QPointF(12, 5));
            Solid(p, c);
            // Two rows of three cells at x 5, 8.2 and 11.4 and y 9.2 and 12.2, below the header
            // line at y = 7.4.
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 3; ++col)
                    p.drawRect(QRectF(5 + col * 3.2, 9.2 + row * 3, 1.8, 1.6));
            break;
        case Glyph::Card: {
            Outline(p, c, 1.4);
            // A page with its top-right corner cut; the three short lines at x 6.8, 9.2 and 11.6
            // sit inside its top edge.
            p.drawPath(Polygon({{4, 2}, {11.5, 2}, {14.5, 5}, {14.5, 16}, {4, 16}}));
            for (int i = 0; i < 3; ++i)
                p.drawLine(QPointF(6.8 + i * 2.4, 3.8), QPointF(6.8 + i * 2.4, 6.6));
            break;
        }
        case Glyph::SideButton:
            Solid(p, c);
            // Three dots at x 4.5, 9 and 13.5 on the centre line; Browse below uses smaller
            // spacing on the lower line y = 12.
            for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(4.5 + i * 4.5, 9), 1.4, 1.4);
            break;
        case Glyph::SubMenuArrow:
        // Both names draw the same chevron.
        case Glyph::ChevronRight:
            Outline(p, c, 1.8);
            p.drawPolyline(QPolygonF({{7, 4.5}, {11.5, 9}, {7, 13.5}}));
            break;
        case Glyph::ChevronLeft:
            Outline(p, c, 1.8);
            p.drawPolyline(QPolygonF({{11, 4.5}, {6.5, 9}, {11, 13.5}}));
            break;
        case Glyph::Tick:
            Outline(p, c, 2);
            p.drawPolyline(QPolygonF({{4, 9.5}, {7.5, 13}, {14, 5.5}}));
            break;
        case Glyph::Browse:
            Solid(p, c);
            for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(5 + i * 4, 12), 1.3, 1.3);
            break;
        case Glyph::Enlarge:
            Outline(p, c, 1.6);
            // Heads at the outer ends, toward the corners; Shrink swaps the ends, so its heads
            // point to the centre.
            Arrow(p, {10.5, 7.5}, {15, 3}, 3.6);
            Arrow(p, {7.5, 10.5}, {3, 15}, 3.6);
            break;
        case Glyph::Shrink:
            Outline(p, c, 1.6);
            Arrow(p, {15, 3}, {10.5, 7.5}, 3.6);
            Arrow(p, {3, 15}, {7.5, 10.5}, 3.6);
            break;
    }
    p.restore();
}

}  // namespace kx::skin::art
