#pragma once
// The rules of the skinned controls as plain functions: which image of a strip shows which
// state, the sizes, the slider's mapping and the edit field's character filter. The controls
// paint by these; the tests check them directly.
#include <QSize>
#include <QString>
#include <array>

namespace kx::skin {

struct ButtonState {
    bool enabled = true;
    bool hovered = false;
    bool pressed = false;
    bool checked = false;
};

inline constexpr int kNoImage = -1;

// Image button of base b: disabled d (or b without d); two-state checked b + 1 hovered, else
// b + 2; two-state unchecked b + 2 pressed or hovered, else b + 1; plain b + 2 hovered, else b + 1.
int ImgButImage(const ButtonState& state, int base, int disabledIndex, bool twoState);

// Text button: bar state 0 disabled, 3 pressed or hovered, 2 checked, 1 otherwise; icon b
// disabled, b + 2 pressed or hovered, b + 1 otherwise (kNoImage without an icon).
struct TextButLook {
    int barState;
    int icon;
};
TextButLook TextButLookFor(const ButtonState& state, int iconBase);

// Tab: disabled state 0 with dark text; hovered state 3 with highlight text; otherwise state
// 4 + checked with light text. An enabled tab with a marker draws marker cell state + 16.
enum class TabInk { Dark, Highlight, Light };
struct TabLook {
    int barState;
    TabInk ink;
    int marker;
};
TabLook TabLookFor(const ButtonState& state, bool hasMarker);

// Tool button: disabled grey text on the background picture; pressed or hovered a highlight
// fill and icon b + 2; otherwise the background picture and icon b + 1. Checked adds a frame.
struct ToolLook {
    bool highlightFill;
    bool greyText;
    int icon;
    bool frame;
};
ToolLook ToolLookFor(const ButtonState& state, int base);

// Check box: base + checked.
constexpr int CheckBoxImage(int base, bool checked) {
    return base + (checked ? 1 : 0);
}

// Widths measured from the text width in pixels at scale s.
int TextButWidth(int textWidth, bool hasIcon, int s);
int TabButWidth(int textWidth, int s);
int ToolButWidth(int textWidth, int s);

// Menu: item height 18 s + 4; item width text + 25, or text + 18 s + 31 with an icon, plus
// 18 s + 2 for a side button and 18 s - 8 for a sub-menu arrow.
constexpr int MenuItemHeight(int s) {
    return 18 * s + 4;
}
int MenuItemWidth(int textWidth, bool icon, bool sideButton, bool subMenu, int s);

// List rows.
constexpr int ListRowHeight(int s) {
    return 19 * s + 2;
}
// The progress bar's fill width for a cell of width w: the track is inset 3 px.
int ProgressFillWidth(int cellWidth, int percent);
// The percentage of a "%d %%" text; 0 when it does not start with a number, cut to 0 ... 100.
int ProgressPercent(const QString& text);

// Message box client size for a word-wrapped text size at scale s.
QSize MsgBoxClientSize(QSize textSize, int s);
inline constexpr int kMsgBoxTextWidth = 320;  // times s

// Sensitivity slider (canvas rows 0 ... 100, centre between 50 and 51).
inline constexpr int kSliderRows = 101;
inline constexpr int kSliderMaxHandleRow = 50;
inline constexpr int kSliderTableSize = 11;
using SensitivityTable = std::array<int, kSliderTableSize>;
// The pointer's y in pixels folded about the centre line and divided by s: 0 ... 50.
int SliderFoldedRow(int y, int s);
// Table mode: the first step i (0 ... 9) whose row (150 - table[i]) x 100 / 300 is at or below
// the folded row; 10 when none is.
int SliderStepForRow(int foldedRow, const SensitivityTable& table);
// The band's top row of a step in table mode.
int SliderRowForStep(int step, const SensitivityTable& table);
// A trace sample's deviation from the moving average, clamped to +-150, as a canvas row.
constexpr int SliderTraceRow(int deviation) {
    int d = deviation < -150 ? -150 : deviation > 150 ? 150 : deviation;
    return (150 - d) / 3;
}

// Edit field filter modes 0 ... 3.
enum class EditAction { None, Copy, Paste, Cut, SelectAll };
// Whether a typed character (action None) or a control action passes the filter of mode.
bool EditAllows(int mode, EditAction action, char32_t character);
// Whether one character may stand in a field of mode (used for pasted text).
bool EditCharacterAllowed(int mode, char32_t character);
// Pasted or dropped text: characters the mode refuses are dropped, the rest cut to limit
// (limit 0 or less: no limit).
QString EditSanitize(int mode, const QString& text, int limit);

}  // namespace kx::skin
