#pragma once
// Every image the viewer draws by index: the shared strips (cells of equal size, index = cell
// number from the left), their cell sizes at scale 1, and the single bitmaps. Window code names
// images by these constants only.
//
// Button groups: an image button of base b uses three cells: b (disabled look), b + 1 (normal;
// "off" for a two-state button) and b + 2 (hovered or pressed; "on" for a two-state button).
#include <QSize>

namespace kx::skin {

enum class Strip {
    Tool,    // 34 x 29: tool-bar icons, groups of three
    Bar,     // 7 x 23: three-slice backgrounds (k = 3 x state) and tab markers
    Button,  // 18 x 18: the shared button images, groups of three
    List,    // 18 x 18: list row icons, check boxes, row buttons, menu icons
    Check,   // 23 x 23: check boxes, radio buttons and switches (base + checked)
    Panel,   // 23 x 23: panel buttons (map view, calendar arrows, browse), groups of three
    Busy,    // 100 x 100: the twelve frames of the loading animation
    Legend,  // 16 x 16: the timeline panel's row legends
};
inline constexpr int kStripCount = 8;

struct StripInfo {
    Strip strip;
    const char* name;
    QSize cell;  // at scale 1
    int count;
};

// Strip order and cell sizes; count is the number of cells drawn.
inline constexpr StripInfo kStrips[kStripCount] = {
    {Strip::Tool, "tool", {34, 29}, 9},      {Strip::Bar, "bar", {7, 23}, 22},
    {Strip::Button, "button", {18, 18}, 90}, {Strip::List, "list", {18, 18}, 57},
    {Strip::Check, "check", {23, 23}, 12},   {Strip::Panel, "panel", {23, 23}, 15},
    {Strip::Busy, "busy", {100, 100}, 12},   {Strip::Legend, "legend", {16, 16}, 7},
};

constexpr const StripInfo& Info(Strip strip) {
    return kStrips[static_cast<int>(strip)];
}

// Strip::Tool (base indexes of CKvnToolBut icons).
inline constexpr int kToolCard = 0;      // card selector
inline constexpr int kToolSettings = 3;  // camera settings
inline constexpr int kToolFormat = 6;    // format the card

// Strip::Bar: three-slice state s starts at cell 3 x s.
inline constexpr int kBarDisabled = 0;
inline constexpr int kBarNormal = 1;
inline constexpr int kBarChecked = 2;
inline constexpr int kBarHover = 3;  // hovered or pressed
inline constexpr int kBarTab = 4;    // tab and header
inline constexpr int kBarTabChecked = 5;
inline constexpr int kBarStateCount = 6;
// A tab's marker of state s is cell s + 16 (states 2 ... 5 are drawn).
inline constexpr int kBarMarkerOffset = 16;

// Strip::Button (base indexes; the play and pause bases are fixed by the dialogs that use them).
inline constexpr int kBtnFullScreen = 0;
inline constexpr int kBtnRestoreScreen = 3;
inline constexpr int kBtnPlay = 6;
inline constexpr int kBtnPrevFrame = 9;
inline constexpr int kBtnNextFrame = 12;
inline constexpr int kBtnPause = 15;
inline constexpr int kBtnStop = 18;
inline constexpr int kBtnFlipUpDown = 21;
inline constexpr int kBtnFlipLeftRight = 24;
inline constexpr int kBtnStretch = 27;  // fit to the window or keep 16:9
inline constexpr int kBtnCapture = 30;
inline constexpr int kBtnPrint = 33;
inline constexpr int kBtnScreenMode = 36;  // position of the rear inset picture
inline constexpr int kBtnSwap = 39;        // swap front and rear
inline constexpr int kBtnFolder = 42;
inline constexpr int kBtnMinimize = 45;
inline constexpr int kBtnMaximize = 48;
inline constexpr int kBtnRestore = 51;
inline constexpr int kBtnClose = 54;
inline constexpr int kBtnAbout = 57;
inline constexpr int kBtnFilterFront = 60;  // two-state: b + 1 off, b + 2 on
inline constexpr int kBtnFilterRear = 63;
inline constexpr int kBtnFilterNormal = 66;
inline constexpr int kBtnFilterEvent = 69;
inline constexpr int kBtnFilterParking = 72;
inline constexpr int kBtnFilterManual = 75;
inline constexpr int kBtnCopyTo = 78;
inline constexpr int kBtnDelete = 81;
inline constexpr int kBtnExport = 84;
inline constexpr int kBtnCalendar = 87;

// Strip::List.
inline constexpr int kListIconOffset =
    2;  // a row's icon is its kind code + 2 (cells 2 ... 9, 53 ... 56)
inline constexpr int kListMenuExport = 10;  // single menu icons
inline constexpr int kListMenuCopy = 11;
inline constexpr int kListMenuDelete = 12;
inline constexpr int kListMenuFolder = 13;
inline constexpr int kListMenuCard = 14;
inline constexpr int kListSideButton = 15;    // a menu item's side button (16 hovered)
inline constexpr int kListSubMenuArrow = 17;  // a menu item's sub-menu arrow
inline constexpr int kListMenuCheck = 18;     // a menu item's tick
inline constexpr int kListCheckOff = 26;
inline constexpr int kListCheckOn = 27;
inline constexpr int kListRowButton = 28;     // the row's right-hand button
inline constexpr int kListRowButtonHot = 29;  // ... on the hot row

// Strip::Check (image = base + checked).
inline constexpr int kCheckBox = 0;
inline constexpr int kCheckBoxDisabled = 2;
inline constexpr int kCheckRadio = 4;
inline constexpr int kCheckRadioDisabled = 6;
inline constexpr int kCheckSwitch = 8;
inline constexpr int kCheckSwitchDisabled = 10;

// Strip::Panel (base indexes, groups of three).
inline constexpr int kPanelEnlarge = 0;  // map panel: fill the main view
inline constexpr int kPanelShrink = 3;   // map panel: back to its place
inline constexpr int kPanelMonthBack = 6;
inline constexpr int kPanelMonthForward = 9;
inline constexpr int kPanelBrowse = 12;  // the "..." folder button

// Strip::Legend.
inline constexpr int kLegendKindNormal = 0;  // kinds 0 ... 3 in their kind colours
inline constexpr int kLegendKindEvent = 1;
inline constexpr int kLegendKindParking = 2;
inline constexpr int kLegendKindManual = 3;
inline constexpr int kLegendAxis1 = 4;  // axes 1 ... 3 in the graph's pen colours
inline constexpr int kLegendAxis2 = 5;
inline constexpr int kLegendAxis3 = 6;

// Single bitmaps.
enum class Bitmap {
    Logo,            // 314 x 61 (472 x 92 at scale 2)
    Idle,            // 434 x 234: the player area before a recording starts
    ToolBackground,  // 21 x 35: stretched behind tool-bar buttons
    GraphRecorded,   // 250 x 101: G-sensor graph, the recorded part
    GraphNoData,     // 250 x 101: G-sensor graph, the rest (used from x = 10)
    SliderCanvas,    // 274 x 101: sensitivity slider background (resource 219)
    SliderBand,      // 274 x 101: threshold band over the canvas (220)
    SliderHandle,    // 274 x 101: threshold band in the handle strip x 260 ... 274 (221)
    SelectedDay,     // 23 x 19: the calendar's selected or hovered day
    DispButOff,      // 88 x 30: slow-motion toggle, off
    DispButOn,       // 88 x 30: slow-motion toggle, on
};
inline constexpr int kBitmapCount = 11;

struct BitmapInfo {
    Bitmap bitmap;
    const char* name;
    QSize size;  // at scale 1
};

inline constexpr BitmapInfo kBitmaps[kBitmapCount] = {
    {Bitmap::Logo, "logo", {314, 61}},
    {Bitmap::Idle, "idle", {434, 234}},
    {Bitmap::ToolBackground, "tool-background", {21, 35}},
    {Bitmap::GraphRecorded, "graph-recorded", {250, 101}},
    {Bitmap::GraphNoData, "graph-nodata", {250, 101}},
    {Bitmap::SliderCanvas, "slider-canvas", {274, 101}},
    {Bitmap::SliderBand, "slider-band", {274, 101}},
    {Bitmap::SliderHandle, "slider-handle", {274, 101}},
    {Bitmap::SelectedDay, "selected-day", {23, 19}},
    {Bitmap::DispButOff, "dispbut-off", {88, 30}},
    {Bitmap::DispButOn, "dispbut-on", {88, 30}},
};

constexpr const BitmapInfo& Info(Bitmap bitmap) {
    return kBitmaps[static_cast<int>(bitmap)];
}

// Size of a bitmap at a display scale (the logo has its own size at scale 2).
constexpr QSize ScaledSize(Bitmap bitmap, int scale) {
    if (bitmap == Bitmap::Logo && scale == 2) return {472, 92};
    return {Info(bitmap).size.width() * scale, Info(bitmap).size.height() * scale};
}

// The map page's marker icons, 30 x 30 each: car markers 0 ... 4 and zone icons 0 ... 2.
inline constexpr int kMapCarIconCount = 5;
inline constexpr int kMapZoneIconCount = 3;
inline constexpr int kMapIconSize = 30;

}  // namespace kx::skin
