/*
 * Turns a control's state into strip cell indexes and look flags, text widths into control sizes,
 * sensitivity-slider positions and table steps into canvas rows, and typed or pasted characters
 * into pass or refuse decisions for the edit field. Every function depends only on its arguments,
 * so callers can call them in any order. Image results are offsets from a base index: base for
 * disabled, and mostly base + 1 for resting and base + 2 for active. A checked two-state image
 * button reverses those two cells.
 */
#include "ui/skin/SkinRules.h"

#include <QList>
#include <algorithm>

#include "ui/skin/SkinIndex.h"

namespace kx::skin {

int ImgButImage(const ButtonState& state, int base, int disabledIndex, bool twoState) {
    // Disabled outranks every other flag. A missing disabled cell (kNoImage) falls back to the
    // base cell.
    if (!state.enabled) return disabledIndex != kNoImage ? disabledIndex : base;
    // With base 10, a checked two-state button shows 11 when hovered and 12 otherwise, the reverse
    // of the unchecked case.
    if (twoState && state.checked) return state.hovered ? base + 1 : base + 2;
    if (twoState) return (state.pressed || state.hovered) ? base + 2 : base + 1;
    return state.hovered ? base + 2 : base + 1;
}

TextButLook TextButLookFor(const ButtonState& state, int iconBase) {
    TextButLook look{};
    // Pressed or hovered outranks checked, and disabled outranks both, for the bar as well as the
    // icon.
    bool active = state.pressed || state.hovered;
    if (!state.enabled)
        look.barState = kBarDisabled;
    else if (active)
        look.barState = kBarHover;
    else if (state.checked)
        look.barState = kBarChecked;
    else
        look.barState = kBarNormal;
    if (iconBase == kNoImage)
        look.icon = kNoImage;
    else if (!state.enabled)
        look.icon = iconBase;
    else
        look.icon = active ? iconBase + 2 : iconBase + 1;
    return look;
}

TabLook TabLookFor(const ButtonState& state, bool hasMarker) {
    TabLook look{};
    if (!state.enabled) {
        // A disabled tab returns before the marker step, so it never gets a marker even when
        // hasMarker is set.
        look = {kBarDisabled, TabInk::Dark, kNoImage};
        return look;
    }
    if (state.hovered)
        look = {kBarHover, TabInk::Highlight, kNoImage};
    else
        look = {kBarTab + (state.checked ? 1 : 0), TabInk::Light, kNoImage};
    // The marker is a bar strip cell index. Its position follows the bar state, so a hovered tab
    // and a checked tab each get their own marker cell.
    if (hasMarker) look.marker = look.barState + kBarMarkerOffset;
    return look;
}

ToolLook ToolLookFor(const ButtonState& state, int base) {
    ToolLook look{};
    // The frame follows checked alone, so a checked tool button keeps its frame while disabled.
    look.frame = state.checked;
    if (!state.enabled) {
        look.greyText = true;
        look.icon = base;
    } else if (state.pressed || state.hovered) {
        look.highlightFill = true;
        look.icon = base + 2;
    } else {
        look.icon = base + 1;
    }
    return look;
}

int TextButWidth(int textWidth, bool hasIcon, int s) {
    // At s = 1, a 40 px text with an icon gives 40 + 12 + 33 = 85. Without an icon it gives 52,
    // which the floor raises to 60.
    int width = textWidth + 12 * s + (hasIcon ? 33 * s : 0);
    return std::max(width, 60 * s);
}

int TabButWidth(int textWidth, int s) {
    return textWidth + 14 * s;
}

int ToolButWidth(int textWidth, int s) {
    // At s = 1, a 50 px text gives 23 + 50 + 30 = 103, below the floor of 60 + 50 = 110, so the
    // result is 110.
    return std::max(23 * s + textWidth + 30 * s, 60 * s + 50);
}

int MenuItemWidth(int textWidth, bool icon, bool sideButton, bool subMenu, int s) {
    // At s = 1, a 100 px text with an icon, a side button and a sub-menu gives 100 + 49 + 20 + 10
    // = 179.
    int width = textWidth + (icon ? 18 * s + 31 : 25);
    if (sideButton) width += 18 * s + 2;
    if (subMenu) width += 18 * s - 8;
    return width;
}

int ProgressFillWidth(int cellWidth, int percent) {
    // The track is cellWidth − 6 (3 px on each side), never negative. A 106 px cell at 50 % fills
    // 100 × 50 / 100 = 50 px; a cell narrower than 6 px fills nothing.
    int track = std::max(0, cellWidth - 6);
    return track * std::clamp(percent, 0, 100) / 100;
}

int ProgressPercent(const QString& text) {
    int value = 0, i = 0;
    QString trimmed = text.trimmed();
    bool negative = trimmed.startsWith(QLatin1Char('-'));
    if (negative) i = 1;
    bool digits = false;
    // Digits are read only while the value is at most 100, so long numbers cannot overflow. With
    // "250 %" the loop reads 2, 25 and 250, then stops, and the result is cut to 100.
    for (; i < trimmed.size() && trimmed[i].isDigit() && value <= 100; ++i) {
        value = value * 10 + trimmed[i].digitValue();
        digits = true;
    }
    // An empty text, a text without leading digits and any negative number all give 0.
    if (!digits || negative) return 0;
    return std::min(value, 100);
}

QSize MsgBoxClientSize(QSize textSize, int s) {
    // A 200 × 40 text at s = 1 gives width max(200, 320) + 32 + 36 = 388 and height max(40, 32) +
    // 28 + 36 = 104.
    return QSize(std::max(textSize.width(), kMsgBoxTextWidth * s) + 32 * s + 36,
                 std::max(textSize.height(), 32 * s) + 28 * s + 36);
}

int SliderFoldedRow(int y, int s) {
    // max(1, s) keeps a zero or negative scale from dividing by zero.
    int row = y / std::max(1, s);
    row = std::clamp(row, 0, kSliderRows - 1);
    // Rows below the centre line mirror upward: row 51 becomes 50, row 60 becomes 41 and row 100
    // becomes 1.
    if (row > kSliderMaxHandleRow) row = kSliderRows - row;
    return std::clamp(row, 0, kSliderMaxHandleRow);
}

int SliderStepForRow(int foldedRow, const SensitivityTable& table) {
    // Only entries 0 … 9 are compared; entry 10 is the fallback when none matches. An entry of 120
    // has row 30 × 100 / 300 = 10, so a folded row of 12 matches it.
    for (int i = 0; i < 10; ++i)
        if ((150 - table[static_cast<std::size_t>(i)]) * 100 / 300 <= foldedRow) return i;
    return 10;
}

int SliderRowForStep(int step, const SensitivityTable& table) {
    // An out-of-range step is clamped before indexing the table. An entry of 0 maps to row 50 and
    // an entry of 150 to row 0; entries outside that span are clamped into 0 … 50.
    step = std::clamp(step, 0, kSliderTableSize - 1);
    int row = (150 - table[static_cast<std::size_t>(step)]) * 100 / 300;
    return std::clamp(row, 0, kSliderMaxHandleRow);
}

namespace {

bool Printable(char32_t c) {
    return c >= 32 && c <= 126;
}
bool AsciiAlnum(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool EditCharacterAllowed(int mode, char32_t c) {
    switch (mode) {
        case 0:
        case 1:
            return Printable(c);
        case 2:
            return c != '"' && c != '%' && c != '\\' && c >= 32 && c != 127;
        case 3: {
            static constexpr char32_t kPunctuation[] = {'#', '$', '\'', '(', ')',  '+',
                                                        '-', '/', ':',  ';', '\\', '_'};
            return AsciiAlnum(c) || std::find(std::begin(kPunctuation), std::end(kPunctuation),
                                              c) != std::end(kPunctuation);
        }
        default:
            return true;
    }
}

bool EditAllows(int mode, EditAction action, char32_t character) {
    switch (action) {
        case EditAction::None:
            return EditCharacterAllowed(mode, character);
        case EditAction::Copy:
        case EditAction::Paste:
            return true;  // every mode passes Ctrl+C and Ctrl+V (mode 2 passes everything)
        case EditAction::Cut:
        case EditAction::SelectAll:
            // Cut and Select All are refused only in mode 0.
            return mode != 0;
    }
    // Reached only for a value outside the listed actions.
    return false;
}

QString EditSanitize(int mode, const QString& text, int limit) {
    QString result;
    result.reserve(text.size());
    // Works in code points, so a character outside the Basic Multilingual Plane is tested and kept
    // as one unit.
    for (char32_t c : text.toUcs4()) {
        if (!EditCharacterAllowed(mode, c)) continue;
        QString piece = QString::fromUcs4(&c, 1);
        // The limit counts UTF-16 units. A two-unit character that would pass the limit ends the
        // copy rather than being split: with limit 5 and 4 units kept, it is dropped along with
        // everything after it.
        if (limit > 0 && result.size() + piece.size() > limit) break;
        result += piece;
    }
    return result;
}

}  // namespace kx::skin
