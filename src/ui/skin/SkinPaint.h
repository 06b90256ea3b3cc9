#pragma once
// Painting helpers shared by the skinned controls.
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QObject;
class QPainter;
class QWidget;

namespace kx::skin {

// Three-slice bar of a state across r: left cap, stretched middle, right cap.
void DrawThreeSlice(QPainter& painter, const QRect& r, int state, int scale);

// The drop-down arrow of a list box, at the display scale: a triangle kDropArrowWidth wide in
// the box of kDropArrowBox at the right end of the control's rectangle (times the scale). The
// style's own arrow keeps its size at any scale, so the skin's lists draw this one instead.
inline constexpr int kDropArrowBox = 22;
inline constexpr int kDropArrowWidth = 8;
void DrawDropArrow(QPainter& painter, const QRect& control, bool enabled, int scale);
// The up and down arrows of a spin field at the display scale: one above the other in the box
// of kDropArrowBox at the right end of the control's rectangle.
void DrawSpinArrows(QPainter& painter, const QRect& control, bool enabled, int scale);

// The dialog font of the controls (the interface's normal font; bold for the tool bar).
QFont DialogFont();
QFont BoldFont();

// The width in pixels that a text needs in a font: its exact advance rounded up. A control sized
// by it never elides its own text (the rounded advance can fall short by a fraction).
int TextWidth(const QFont& font, const QString& text);

// A caption of a dialog: the dialog font in the light text colour, greyed when disabled.
QLabel* DialogCaption(const QString& text, QWidget* parent);

// A text of the language table's tooltip section.
QString TooltipText(const char* key);
// A text of the language table in a section (0 "lable", 1 "message", 2 "tooltip"), with CR LF
// line breaks turned into plain line feeds.
QString LanguageText(const char* key, int section);

// Accessibility of the skin's own window classes (menu, tooltip, slider): installed once.
void InstallSkinAccessibility();

}  // namespace kx::skin
