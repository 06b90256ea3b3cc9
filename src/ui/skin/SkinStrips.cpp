// The image strips: each cell is drawn in its own units at the painter's scale.
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <functional>

#include "ui/skin/SkinArt.h"
#include "ui/skin/SkinColors.h"

namespace kx::skin::art {
namespace {

// The looks of a button group: b disabled, b + 1 normal, b + 2 hovered.
const QColor kGlyphDisabled(84, 90, 98);
const QColor kGlyphNormal(206, 212, 218);
const QColor kGlyphHover(255, 255, 255);
// A translucent accent plate drawn behind hovered glyphs, here and behind the list's hot side
// button.
const QColor kHoverPlate(57, 182, 196, 92);

// The image is one row of count cells, each as wide as the strip's cell in units; NewImage is
// handed the scale.
QImage StripImage(Strip strip, int scale) {
    const StripInfo& info = Info(strip);
    return NewImage(QSize(info.cell.width() * info.count, info.cell.height()), scale);
}

// Runs draw for each cell with the painter moved to the cell's origin (in units).
void ForCells(QImage& image, int scale, Strip strip,
              const std::function<void(QPainter&, int)>& draw) {
    // Each cell gets its own save and restore and a clip to its rectangle, so one cell's
    // translation, pen or overdraw never reaches its neighbours. The painter ends when p is
    // destroyed at the end of the function, before the caller uses the image.
    const StripInfo& info = Info(strip);
    QPainter p;
    Begin(p, image, scale);
    for (int i = 0; i < info.count; ++i) {
        p.save();
        p.translate(i * info.cell.width(), 0);
        p.setClipRect(QRectF(0, 0, info.cell.width(), info.cell.height()));
        draw(p, i);
        p.restore();
    }
}

// A letter chip of the filter buttons: off (outline), on (filled) or disabled.
void Chip(QPainter& p, QChar letter, const QColor& color, int look) {
    QRectF r(1.5, 1.5, 15, 15);
    QColor text;
    // Look 0 is the disabled outline, look 1 a ring in the colour at reduced alpha, and look 2 a
    // filled chip.
    if (look == 0) {
        p.setPen(QPen(QColor(70, 76, 84), 1.2));
        p.setBrush(Qt::NoBrush);
        text = kGlyphDisabled;
    } else if (look == 1) {
        QColor ring = color;
        ring.setAlpha(150);
        p.setPen(QPen(ring, 1.3));
        p.setBrush(QColor(255, 255, 255, 10));
        text = QColor(150, 156, 162);
    } else {
        p.setPen(QPen(color.lighter(130), 1.0));
        p.setBrush(color);
        // Dark letters go on light fills and light letters on dark ones, split at a lightness of
        // 150.
        text = color.lightness() > 150 ? QColor(10, 16, 22) : QColor(250, 250, 250);
    }
    p.drawRoundedRect(r, 4.5, 4.5);
    p.setPen(text);
    p.setFont(LetterFont(9.5, QFont::Bold));
    p.drawText(r, Qt::AlignCenter, QString(letter));
}

Glyph ButtonGlyph(int group) {
    // Entry g serves button group g, cells 3g … 3g + 2; it is reached only for cells below
    // kBtnFilterFront.
    static const Glyph glyphs[] = {
        Glyph::FullScreen,    Glyph::RestoreScreen, Glyph::Play,    Glyph::PrevFrame,
        Glyph::NextFrame,     Glyph::Pause,         Glyph::Stop,    Glyph::FlipUpDown,
        Glyph::FlipLeftRight, Glyph::Stretch,       Glyph::Capture, Glyph::Print,
        Glyph::ScreenMode,    Glyph::Swap,          Glyph::Folder,  Glyph::Minimize,
        Glyph::Maximize,      Glyph::Restore,       Glyph::Close,   Glyph::About,
    };
    return glyphs[group];
}

void ButtonCell(QPainter& p, int index) {
    int group = index / 3, look = index % 3;
    // Two-state filters: camera letters and kind letters.
    if (index >= kBtnFilterFront && index < kBtnFilterManual + 3) {
        int filter = (index - kBtnFilterFront) / 3;
        static const QChar letters[] = {'F', 'R', 'N', 'E', 'P', 'M'};
        QColor color = filter < 2 ? QColor(86, 132, 196) : kKindColors[filter - 2];
        if (filter == 4) color = QColor(120, 120, 124);  // parking grey, lifted off the panel
        Chip(p, letters[filter], color, look);
        return;
    }
    Glyph glyph;
    if (index < kBtnFilterFront) {
        glyph = ButtonGlyph(group);
    } else if (index >= kBtnCopyTo && index < kBtnCopyTo + 3) {
        glyph = Glyph::CopyTo;
    } else if (index >= kBtnDelete && index < kBtnDelete + 3) {
        glyph = Glyph::Delete;
    } else if (index >= kBtnExport && index < kBtnExport + 3) {
        glyph = Glyph::Export;
    } else {
        // Every cell past the filters that is not copy, delete or export gets the calendar glyph.
        glyph = Glyph::Calendar;
    }
    // The close button's hover plate is red instead of the accent plate.
    bool closeButton = index >= kBtnClose && index < kBtnClose + 3;
    // The plate is drawn before the glyph, so the glyph stays on top.
    if (look == 2) {
        p.setPen(Qt::NoPen);
        p.setBrush(closeButton ? QColor(214, 48, 49, 210) : kHoverPlate);
        p.drawRoundedRect(QRectF(0, 0, 18, 18), 4, 4);
    }
    DrawGlyph(p, glyph, look == 0 ? kGlyphDisabled : look == 1 ? kGlyphNormal : kGlyphHover);
}

// The badge of a list row: camera letter on the kind colour.
void KindBadge(QPainter& p, int code) {
    // Codes 0 … 3 give camera F and 4 … 7 camera R, both with kind code % 4. Codes from 51 give
    // camera L with kind (code − 51) % 4, so code 53 is an 'L' on kKindColors[2].
    int base = (code < 8 ? code : code - 51) % 4;
    QChar camera = code >= 51 ? 'L' : code >= 4 ? 'R' : 'F';
    QColor color = kKindColors[base];
    QRectF r(1.5, 2, 15, 14);
    p.setPen(QPen(color.darker(125), 1));
    p.setBrush(color);
    p.drawRoundedRect(r, 3.5, 3.5);
    // Kind 0 gets dark letters; every other kind gets white.
    p.setPen(base == 0 ? QColor(8, 30, 36) : QColor(255, 255, 255));
    p.setFont(LetterFont(9.5, QFont::Bold));
    p.drawText(r, Qt::AlignCenter, QString(camera));
}

void ListCell(QPainter& p, int index) {
    const QColor menuGlyph(222, 228, 234);
    // Cells 2 … 9 and 53 … 56 are badges, with the code taken as the cell index less
    // kListIconOffset.
    if ((index >= 2 && index <= 9) || (index >= 53 && index <= 56)) {
        KindBadge(p, index - kListIconOffset);
        return;
    }
    switch (index) {
        case kListMenuExport:
            DrawGlyph(p, Glyph::Export, menuGlyph);
            return;
        case kListMenuCopy:
            DrawGlyph(p, Glyph::CopyTo, menuGlyph);
            return;
        case kListMenuDelete:
            DrawGlyph(p, Glyph::Delete, menuGlyph);
            return;
        case kListMenuFolder:
            DrawGlyph(p, Glyph::Folder, menuGlyph);
            return;
        case kListMenuCard:
            DrawGlyph(p, Glyph::Card, menuGlyph);
            return;
        case kListSideButton:
            DrawGlyph(p, Glyph::SideButton, QColor(170, 178, 186));
            return;
        // The side button's hot cell: the hover plate under a white glyph.
        case kListSideButton + 1:
            p.setPen(Qt::NoPen);
            p.setBrush(kHoverPlate);
            p.drawRoundedRect(QRectF(0, 0, 18, 18), 4, 4);
            DrawGlyph(p, Glyph::SideButton, Qt::white);
            return;
        case kListSubMenuArrow:
            DrawGlyph(p, Glyph::SubMenuArrow, menuGlyph);
            return;
        case kListMenuCheck:
            DrawGlyph(p, Glyph::Tick, kAccent);
            return;
        case kListCheckOff:
        case kListCheckOn: {
            QRectF box(3, 3, 12, 12);
            if (index == kListCheckOff) {
                p.setPen(QPen(QColor(120, 126, 134), 1.2));
                p.setBrush(Qt::white);
                p.drawRoundedRect(box, 2.5, 2.5);
            } else {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(30, 140, 156));
                p.drawRoundedRect(box, 2.5, 2.5);
                p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawPolyline(QPolygonF({{5.6, 9.2}, {8, 11.6}, {12.4, 6.4}}));
            }
            return;
        }
        case kListRowButton:
        case kListRowButtonHot: {
            bool hot = index == kListRowButtonHot;
            p.setPen(hot ? Qt::NoPen : QPen(QColor(150, 156, 164), 1.1));
            p.setBrush(hot ? QColor(30, 140, 156) : QColor(255, 255, 255, 0));
            p.drawEllipse(QPointF(9, 9), 7, 7);
            p.setPen(QPen(hot ? Qt::white : QColor(90, 96, 104), 1.6, Qt::SolidLine, Qt::RoundCap,
                          Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF({{7.6, 5.6}, {11, 9}, {7.6, 12.4}}));
            return;
        }
        default:
            return;  // unused cells stay transparent
    }
}

void CheckCell(QPainter& p, int index) {
    // Bit 0 of the index is checked, bit 1 is disabled, and index / 4 is the kind. Index 7 is a
    // disabled, checked radio; every kind above 1 draws a switch.
    bool checked = index % 2 == 1;
    int kind = index / 4;  // 0 box, 1 radio, 2 switch
    bool disabled = (index / 2) % 2 == 1;
    QColor accent = disabled ? QColor(70, 76, 84) : QColor(40, 160, 176);
    QColor ring = disabled ? QColor(64, 70, 78) : QColor(140, 148, 156);
    QColor mark = disabled ? QColor(120, 126, 132) : Qt::white;
    QColor face(16, 22, 30);
    if (kind == 0) {
        QRectF box(4, 4, 15, 15);
        p.setPen(checked ? QPen(accent.lighter(115), 1) : QPen(ring, 1.4));
        p.setBrush(checked ? accent : face);
        p.drawRoundedRect(box, 3.5, 3.5);
        if (checked) {
            p.setPen(QPen(mark, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({{7.6, 11.8}, {10.4, 14.6}, {15.6, 8.4}}));
        }
    } else if (kind == 1) {
        p.setPen(QPen(checked ? accent.lighter(115) : ring, 1.4));
        p.setBrush(face);
        p.drawEllipse(QPointF(11.5, 11.5), 7.3, 7.3);
        if (checked) {
            p.setPen(Qt::NoPen);
            p.setBrush(accent.lighter(disabled ? 100 : 120));
            p.drawEllipse(QPointF(11.5, 11.5), 4, 4);
        }
    } else {
        QRectF track(1.5, 6.5, 20, 10);
        p.setPen(checked ? Qt::NoPen : QPen(ring, 1.2));
        p.setBrush(checked ? accent : face);
        p.drawRoundedRect(track, 5, 5);
        p.setPen(Qt::NoPen);
        p.setBrush(checked ? mark : ring);
        // The switch knob sits at x 6.5 when off and moves to 16.5 when on.
        p.drawEllipse(QPointF(checked ? 16.5 : 6.5, 11.5), 3.6, 3.6);
    }
}

void PanelCell(QPainter& p, int index) {
    static const Glyph glyphs[] = {Glyph::Enlarge, Glyph::Shrink, Glyph::ChevronLeft,
                                   Glyph::ChevronRight, Glyph::Browse};
    // Look 0 is a light plate without a border with a grey glyph; look 1 a dark plate and look 2
    // an accent plate, both with white glyphs. Cell index / 3 picks the glyph.
    int look = index % 3;
    QColor plate = look == 0   ? QColor(206, 208, 212, 235)
                   : look == 1 ? QColor(28, 34, 42, 230)
                               : QColor(36, 150, 166, 245);
    p.setPen(look == 0 ? Qt::NoPen : QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(plate);
    p.drawRoundedRect(QRectF(1, 1, 21, 21), 5, 5);
    // The plate spans 1 … 22 with its centre at 11.5; shifting by 2.5 centres the 18-unit glyph on
    // it.
    p.translate(2.5, 2.5);
    DrawGlyph(p, glyphs[index / 3], look == 0 ? QColor(160, 164, 170) : Qt::white);
}

// Three-slice bars: a 21-unit rounded bar cut into caps and a flat middle.
struct BarLook {
    QColor top, bottom, border;
    qreal radius;
    // The default colour is invalid, so no underline is drawn; only the default case of
    // LookOfState sets one.
    QColor underline;  // drawn when valid
};

BarLook LookOfState(int state) {
    switch (state) {
        case kBarDisabled:
            return {QColor(42, 46, 52), QColor(38, 42, 48), QColor(54, 58, 66), 4, {}};
        case kBarNormal:
            return {QColor(70, 77, 86), QColor(50, 56, 64), QColor(88, 96, 106), 4, {}};
        case kBarChecked:
            return {QColor(30, 112, 124), QColor(22, 88, 100), QColor(57, 182, 196), 4, {}};
        case kBarHover:
            return {QColor(84, 204, 218), QColor(48, 164, 178), QColor(120, 220, 232), 4, {}};
        case kBarTab:
            return {QColor(36, 42, 50), QColor(28, 33, 40), QColor(52, 58, 66), 3, {}};
        default:
            // Every state not listed takes this look, the only one with an accent underline.
            return {QColor(20, 28, 38), QColor(14, 20, 28), QColor(57, 182, 196), 3, kAccent};
    }
}

}  // namespace

QImage DrawToolStrip(int scale) {
    QImage image = StripImage(Strip::Tool, scale);
    ForCells(image, scale, Strip::Tool, [](QPainter& p, int index) {
        int look = index % 3;
        QColor c = look == 0 ? kGlyphDisabled : look == 1 ? kGlyphNormal : QColor(120, 224, 236);
        // The icons sit in a 24-unit square centred in the 34 x 29 cell.
        p.translate(5, 2.5);
        // Scaling by 24 / 18 turns the 18-unit glyph into 24 units. The translation centres it in
        // the 34 × 29 cell: (34 − 24) / 2 = 5 and (29 − 24) / 2 = 2.5.
        p.scale(24.0 / 18.0, 24.0 / 18.0);
        switch (index / 3) {
            case 0:
                DrawGlyph(p, Glyph::Card, c);
                break;
            case 1: {
                // A gear: eight teeth around a ring.
                p.setPen(Qt::NoPen);
                p.setBrush(c);
                QPainterPath gear;
                const int teeth = 8;
                // Sixteen flats around (9, 9), the middle of the glyph box, spaced π / 8 = 22.5°
                // apart. They alternate between a tooth at radius 7.6 and a gap at 5.9. Each flat
                // spans ±0.8 × 11.25° = ±9°, so the lineTo from one flat's end to the next flat's
                // start draws the tooth's slanted side.
                for (int i = 0; i < teeth * 2; ++i) {
                    qreal a = i * M_PI / teeth;
                    qreal r1 = (i % 2 == 0) ? 7.6 : 5.9;
                    qreal a0 = a - M_PI / (teeth * 2) * 0.8, a1 = a + M_PI / (teeth * 2) * 0.8;
                    QPointF p0(9 + r1 * std::cos(a0), 9 + r1 * std::sin(a0));
                    QPointF p1(9 + r1 * std::cos(a1), 9 + r1 * std::sin(a1));
                    if (i == 0)
                        gear.moveTo(p0);
                    else
                        gear.lineTo(p0);
                    gear.lineTo(p1);
                }
                gear.closeSubpath();
                QPainterPath hole;
                hole.addEllipse(QPointF(9, 9), 2.6, 2.6);
                // Subtracting the hole leaves the middle transparent instead of painting over it.
                p.drawPath(gear.subtracted(hole));
                break;
            }
            default: {
                DrawGlyph(p, Glyph::Card, c);
                // A circular arrow over the card: wipe and start again.
                p.setPen(QPen(c, 1.3, Qt::SolidLine, Qt::RoundCap));
                p.setBrush(Qt::NoBrush);
                // Qt arc angles are in sixteenths of a degree: the arc starts at 40° and sweeps
                // 280°, leaving a 40° gap. Its centre is (9, 10.8) with radius 3.4.
                p.drawArc(QRectF(5.6, 7.4, 6.8, 6.8), 40 * 16, 280 * 16);
                // The arrowhead sits at the arc's start point. y is subtracted because arc angles
                // run counterclockwise while the painter's y grows downward.
                QPointF tip(9 + 3.4 * std::cos(40 * M_PI / 180),
                            10.8 - 3.4 * std::sin(40 * M_PI / 180));
                p.drawLine(tip, tip + QPointF(-0.2, -2.0));
                p.drawLine(tip, tip + QPointF(-1.9, 0.3));
                break;
            }
        }
    });
    return image;
}

QImage DrawBarStrip(int scale) {
    QImage image = StripImage(Strip::Bar, scale);
    QPainter p;
    Begin(p, image, scale);
    // A state spans three 7-unit cells, 21 units. One rounded bar is drawn across them and clipped
    // there, so the cells 3 × state, + 1 and + 2 come out as the left cap, the middle and the
    // right cap that DrawThreeSlice picks.
    for (int state = 0; state < kBarStateCount; ++state) {
        BarLook look = LookOfState(state);
        p.save();
        p.translate(state * 3 * 7, 0);
        p.setClipRect(QRectF(0, 0, 21, 23));
        QLinearGradient fill(0, 0, 0, 23);
        fill.setColorAt(0, look.top);
        fill.setColorAt(1, look.bottom);
        p.setPen(QPen(look.border, 1));
        p.setBrush(fill);
        // The half-unit inset keeps the 1-unit border inside the 21 × 23 clip.
        p.drawRoundedRect(QRectF(0.5, 0.5, 20, 22), look.radius, look.radius);
        // A faint top light on raised states.
        if (state == kBarNormal || state == kBarHover || state == kBarChecked) {
            p.setPen(QPen(QColor(255, 255, 255, state == kBarHover ? 70 : 26), 1));
            p.drawLine(QPointF(look.radius, 1.5), QPointF(21 - look.radius, 1.5));
        }
        if (look.underline.isValid()) {
            p.setPen(Qt::NoPen);
            p.setBrush(look.underline);
            p.drawRect(QRectF(0.5, 20, 20, 2.5));
        }
        p.restore();
    }
    // Markers for states 2 ... 5 at cells 18 ... 21: a slim pill at the left.
    for (int state = kBarChecked; state < kBarStateCount; ++state) {
        QColor c = state == kBarHover ? QColor(8, 40, 46)
                   : state == kBarTab ? QColor(150, 156, 162)
                                      : kAccent;
        p.save();
        p.translate((state + kBarMarkerOffset) * 7, 0);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(2.5, 6, 2.5, 11), 1.25, 1.25);
        p.restore();
    }
    return image;
}

QImage DrawButtonStrip(int scale) {
    QImage image = StripImage(Strip::Button, scale);
    ForCells(image, scale, Strip::Button, ButtonCell);
    return image;
}

QImage DrawListStrip(int scale) {
    QImage image = StripImage(Strip::List, scale);
    ForCells(image, scale, Strip::List, ListCell);
    return image;
}

QImage DrawCheckStrip(int scale) {
    QImage image = StripImage(Strip::Check, scale);
    ForCells(image, scale, Strip::Check, CheckCell);
    return image;
}

QImage DrawPanelStrip(int scale) {
    QImage image = StripImage(Strip::Panel, scale);
    ForCells(image, scale, Strip::Panel, PanelCell);
    return image;
}

QImage DrawBusyStrip(int scale) {
    QImage image = StripImage(Strip::Busy, scale);
    // The capsules circle the point (50, 50) of each frame's cell.
    ForCells(image, scale, Strip::Busy, [](QPainter& p, int frame) {
        // Twelve capsules round a circle; the bright head moves one step per frame and a
        // fading tail follows it.
        p.translate(50, 50);
        for (int i = 0; i < 12; ++i) {
            // age is the number of frames since capsule i was the head, kept in 0 … 11 by the + 12
            // and % 12.
            int age = (frame - i + 12) % 12;
            // Strength falls from 1 at age 0 to 1/8 at age 7, and is 0 from age 8. Age 4 gives
            // strength 0.5 and alpha 60 + 97 = 157; the faded capsules keep the floor alpha of 60.
            qreal strength = age < 8 ? 1.0 - age / 8.0 : 0.0;
            QColor c = kAccent;
            c.setAlpha(static_cast<int>(60 + 195 * strength));
            // The head replaces the accent colour with a lighter, opaque one.
            if (age == 0) c = QColor(140, 232, 242);
            p.save();
            p.rotate(i * 30.0);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            // The capsule runs from 38 to 21 units above the centre, and each capsule is rotated a
            // further 30°.
            p.drawRoundedRect(QRectF(-3.5, -38, 7, 17), 3.5, 3.5);
            p.restore();
        }
    });
    return image;
}

QImage DrawLegendStrip(int scale) {
    QImage image = StripImage(Strip::Legend, scale);
    ForCells(image, scale, Strip::Legend, [](QPainter& p, int index) {
        // Cells 0 … 3 are rounded squares in the four kind colours. Cells from 4 are a line with a
        // dot in kAxisColors[index − 4].
        if (index < 4) {
            QColor c = kKindColors[index];
            p.setPen(QPen(c.darker(130), 1));
            p.setBrush(c);
            p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2.5, 2.5);
        } else {
            QColor c = kAxisColors[index - 4];
            p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(QPointF(8, 8), 3, 3);
        }
    });
    return image;
}

}  // namespace kx::skin::art
