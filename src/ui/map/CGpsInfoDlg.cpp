/*
 * Shows the speed and position texts of one GPS sample in two filled boxes. Update rebuilds only
 * the texts its what bits select, repaints just their value rectangles and rewrites the accessible
 * description; paintEvent uses the same rectangle methods, so what is invalidated is exactly where
 * the text is drawn. The speed box is one row high at the top; the coordinates box fills the rest,
 * with latitude and longitude rows at its top right.
 */
#include "ui/map/CGpsInfoDlg.h"

#include <QPainter>

#include "platform/qt/InterfaceFonts.h"
#include "sensors/GpsTrack.h"
#include "ui/map/GpsTexts.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinPaint.h"

namespace kx {
namespace {

constexpr int kMargin = 3;        // around and between the boxes (pixels)
constexpr int kRowHeight = 22;    // the speed box and each coordinate row, times s
constexpr int kValueWidth = 140;  // the value area at the right, times s
constexpr int kTextInset = 6;     // text from the box edges, times s

}  // namespace

CGpsInfoDlg::CGpsInfoDlg(int scale, QWidget* parent) : QWidget(parent), scale_(scale) {
    setObjectName(QStringLiteral("CGpsInfoDlg"));
    setAccessibleName(QStringLiteral("CGpsInfoDlg"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    speedTitle_ = u' ' + skin::TooltipText("driving_speed");
    coordinatesTitle_ = u' ' + skin::TooltipText("coordinates");
    // Both texts start in their zero forms before any sample arrives.
    Update(nullptr, kGpsInfoPosition | kGpsInfoSpeed);
}

void CGpsInfoDlg::Update(const GPS_NODE* sample, int what) {
    if (what & kGpsInfoSpeed) {
        // Without a sample the stored speed falls back to 0.
        lastSpeed_ = sample ? sample->speed : 0;
        speed_ = InfoSpeedText(lastSpeed_);
        update(SpeedValueRect());
    }
    if (what & kGpsInfoPosition) {
        latitude_ =
            sample ? CoordinateText(sample->latitude, sample->lat_ref) : EmptyLatitudeText();
        longitude_ =
            sample ? CoordinateText(sample->longitude, sample->lon_ref) : EmptyLongitudeText();
        update(LatitudeRect());
        update(LongitudeRect());
    }
    UpdateDescription();
}

void CGpsInfoDlg::UpdateDescription() {
    // The titles carry a leading space for painting; trimming keeps it out of the description.
    setAccessibleDescription(QStringList{speedTitle_.trimmed(), speed_.trimmed(),
                                         coordinatesTitle_.trimmed(), latitude_.trimmed(),
                                         longitude_.trimmed()}
                                 .join(u'\n'));
}

QRect CGpsInfoDlg::SpeedBox() const {
    // kMargin is not scaled, unlike the row height.
    return QRect(kMargin, kMargin, width() - 2 * kMargin, kRowHeight * scale_);
}

QRect CGpsInfoDlg::CoordinatesBox() const {
    // E.g. scale 1 and a 300×100 panel: the speed box (3,3,294,22) ends at y 24, so the
    // coordinates start at 28 and are 100 − 3 − 28 = 69 high.
    const int top = SpeedBox().bottom() + 1 + kMargin;
    return QRect(kMargin, top, width() - 2 * kMargin, height() - kMargin - top);
}

QRect CGpsInfoDlg::SpeedValueRect() const {
    QRect box = SpeedBox();
    // The value area sits at the box's right edge and shrinks to the box when the panel is
    // narrower than kValueWidth times the scale; in the example above it starts at x 157.
    const int w = std::min(kValueWidth * scale_, box.width());
    return QRect(box.right() + 1 - w, box.top(), w, box.height());
}

QRect CGpsInfoDlg::LatitudeRect() const {
    QRect box = CoordinatesBox();
    const int w = std::min(kValueWidth * scale_, box.width());
    return QRect(box.right() + 1 - w, box.top(), w, kRowHeight * scale_);
}

QRect CGpsInfoDlg::LongitudeRect() const {
    return LatitudeRect().translated(0, kRowHeight * scale_);
}

void CGpsInfoDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), skin::kPanelBackground);
    const QRect speedBox = SpeedBox();
    const QRect coordinatesBox = CoordinatesBox();
    painter.fillRect(speedBox, skin::kBoxFill);
    painter.fillRect(coordinatesBox, skin::kBoxFill);
    painter.setFont(ViewerFonts().Font(FontRole::Normal));
    painter.setPen(skin::kLightText);
    const int inset = kTextInset * scale_;
    auto left = [&](const QRect& r, const QString& text) {
        painter.drawText(r.adjusted(inset, 0, -inset, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    auto right = [&](const QRect& r, const QString& text) {
        painter.drawText(r.adjusted(0, 0, -inset, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    };
    left(speedBox, speedTitle_);
    left(coordinatesBox, coordinatesTitle_);
    right(SpeedValueRect(), speed_);
    // The clip keeps the coordinate rows inside their box on a short panel.
    painter.setClipRect(coordinatesBox);
    right(LatitudeRect(), latitude_);
    right(LongitudeRect(), longitude_);
}

}  // namespace kx
