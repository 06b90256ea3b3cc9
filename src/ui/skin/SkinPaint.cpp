/*
 * Paints the pieces the skinned controls share, builds their fonts, captions and language texts,
 * and installs accessibility for the skin's own widget classes. Bars are cut from three cells of
 * the bar strip per state; drop and spin arrows are antialiased triangles drawn at the display
 * scale in a box at the control's right end. Captions take the dialog font and the skin text
 * colours. An accessibility factory gives the skin's menu, tooltip and sensitivity slider widgets
 * their roles, and the slider a value interface.
 */
#include "ui/skin/SkinPaint.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QWidget>
#include <cmath>

#include "base/LanguageTable.h"
#include "platform/qt/InterfaceFonts.h"
#include "ui/skin/CKvnSenSld.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"

namespace kx::skin {

// Cell k = 3 × state is the left cap, k + 1 the middle and k + 2 the right cap. When the rectangle
// is no wider than two caps, the middle is dropped and the width is split between the two caps,
// the odd pixel going to the right cap: with a cap 7 wide, width 11 gives 5 on the left and 6 on
// the right.
void DrawThreeSlice(QPainter& painter, const QRect& r, int state, int scale) {
    const ImageStrip& bar = StripImage(Strip::Bar, scale);
    int cap = bar.cellSize().width();
    int k = 3 * state;
    if (r.width() <= 2 * cap) {
        bar.Draw(painter, k, QRect(r.left(), r.top(), r.width() / 2, r.height()));
        bar.Draw(painter, k + 2,
                 QRect(r.left() + r.width() / 2, r.top(), r.width() - r.width() / 2, r.height()));
        return;
    }
    bar.Draw(painter, k, QRect(r.left(), r.top(), cap, r.height()));
    bar.Draw(painter, k + 1, QRect(r.left() + cap, r.top(), r.width() - 2 * cap, r.height()));
    // QRect::right() is left + width − 1, hence the + 1. For left 0, width 100 and cap 7, right()
    // is 99 and the right cap starts at 93.
    bar.Draw(painter, k + 2, QRect(r.right() + 1 - cap, r.top(), cap, r.height()));
}

namespace {

// A triangle kDropArrowWidth wide around centre, its point down (or up).
void DrawTriangle(QPainter& painter, QPointF centre, bool down, bool enabled, int scale) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(enabled ? kLightText : kDisabledText);
    // At scale 1, half is 4, so the triangle is 8 wide and tip is ±2, making it 4 tall. Pointing
    // down, the base lies 2 above the centre and the point 2 below; pointing up, the signs flip.
    const double half = kDropArrowWidth * scale / 2.0;
    const double tip = down ? half / 2 : -half / 2;
    const QPointF arrow[3] = {centre + QPointF(-half, -tip), centre + QPointF(half, -tip),
                              centre + QPointF(0, tip)};
    painter.drawPolygon(arrow, 3);
    painter.restore();
}

// The x centre of the arrow box at the control's right edge. For a control spanning x 0 … 199 at
// scale 1, this is 200 − 11 = 189.
double ArrowColumn(const QRect& control, int scale) {
    return control.right() + 1 - kDropArrowBox * scale / 2.0;
}

}  // namespace

void DrawDropArrow(QPainter& painter, const QRect& control, bool enabled, int scale) {
    DrawTriangle(painter,
                 QPointF(ArrowColumn(control, scale), control.top() + control.height() / 2.0), true,
                 enabled, scale);
}

// Both arrows share the drop arrow's column. The up arrow is centred 30 % of the way down and the
// down arrow 70 %: a control 20 high puts them 6 and 14 below its top.
void DrawSpinArrows(QPainter& painter, const QRect& control, bool enabled, int scale) {
    const double x = ArrowColumn(control, scale);
    DrawTriangle(painter, QPointF(x, control.top() + control.height() * 0.3), false, enabled,
                 scale);
    DrawTriangle(painter, QPointF(x, control.top() + control.height() * 0.7), true, enabled, scale);
}

QFont DialogFont() {
    return ViewerFonts().Font(FontRole::Normal);
}
QFont BoldFont() {
    return ViewerFonts().Font(FontRole::Bold);
}

// Rounding up the fractional advance means a width of 37.2 becomes 38.
int TextWidth(const QFont& font, const QString& text) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

QLabel* DialogCaption(const QString& text, QWidget* parent) {
    // With a parent, Qt's object tree deletes the label; with a null parent, the caller owns it.
    auto* label = new QLabel(text, parent);
    label->setFont(DialogFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kLightText);
    // WindowText is set for every colour group first, then overridden for the Disabled group only.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledText);
    label->setPalette(palette);
    return label;
}

QString LanguageText(const char* key, int section) {
    QString text = QString::fromStdString(Text(key, section));
    // Only CR LF pairs are replaced; a lone CR stays in the text.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QString TooltipText(const char* key) {
    return LanguageText(key, kSectionTooltip);
}

namespace {

// The sensitivity slider as a slider whose value is its handle row (or step in table mode).
class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    // Reports the widget as a Slider and gives it a value interface, so assistive tools can read
    // and set its value.
    explicit SliderAccessible(CKvnSenSld* slider)
        : QAccessibleWidget(slider, QAccessible::Slider), slider_(slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only the value interface is answered here; every other type goes to the widget's base
        // implementation.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override {
        // The value space follows the slider's mode: step 0 … kSliderTableSize − 1 in table mode,
        // handle row 0 … kSliderMaxHandleRow otherwise. The maximum below follows the same switch.
        return slider_->TableMode() ? slider_->Step() : slider_->HandleRow();
    }
    void setCurrentValue(const QVariant& value) override {
        if (slider_->TableMode())
            slider_->SetStep(value.toInt());
        else
            slider_->SetHandleRow(value.toInt());
    }
    QVariant maximumValue() const override {
        return slider_->TableMode() ? kSliderTableSize - 1 : kSliderMaxHandleRow;
    }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

  private:
    CKvnSenSld* slider_;
};

// Qt passes the object's class name with its namespace, so the names are compared in full.
// Returning nullptr for anything else lets Qt fall back to other factories and its default
// interfaces.
QAccessibleInterface* SkinAccessibleFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("kx::CKvnMenu"))
        return new QAccessibleWidget(widget, QAccessible::PopupMenu);
    if (className == QLatin1String("kx::CKvnToolTip"))
        return new QAccessibleWidget(widget, QAccessible::ToolTip);
    if (className == QLatin1String("kx::CKvnSenSld"))
        return new SliderAccessible(static_cast<CKvnSenSld*>(widget));
    return nullptr;
}

}  // namespace

void InstallSkinAccessibility() {
    // A function-local flag, so repeated calls add the factory only once per process.
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(SkinAccessibleFactory);
}

}  // namespace kx::skin
