#pragma once
// The control strip of the player panel: its measures (pixels at scale 1), the order of its
// buttons, and the few numbers the panel's timers and menus share with it.
#include <QRect>
#include <QWidget>

#include "platform/qt/PostMsg.h"
#include "ui/skin/SkinImages.h"

namespace kx::panel_strip {

inline constexpr int kStripHeight = 23;
inline constexpr int kStripLeft = 3;
inline constexpr int kButtonSize = 18;
inline constexpr int kButtonStep = 23;  // an 18-pixel button and its gap
inline constexpr int kSpeedWidth = 50;
inline constexpr int kTimeBarRight = 3;
inline constexpr int kTwoChannelWidth = 34;
inline constexpr int kLoadingSize = 100;
inline constexpr int kLoadingFrames = 12;
inline constexpr int kLoadingIntervalMs = 100;
inline constexpr int kLayoutSettleMs = 100;
inline constexpr int kPipPositions = 5;
inline constexpr int kSlowSpeed = 0;
inline constexpr int kMenuItemHeight = 18;

// Strip order from the left, and the transport group from the right.
struct ButtonSpec {
    Msg id;
    int image;
    const char* tooltip;
};
inline constexpr ButtonSpec kLeftButtons[] = {
    {Msg::CommandFullScreen, skin::kBtnFullScreen, "full_screen"},
    {Msg::CommandFlipUpDown, skin::kBtnFlipUpDown, "flip_up_down"},
    {Msg::CommandFlipLeftRight, skin::kBtnFlipLeftRight, "flip_hori"},
    {Msg::CommandStretch, skin::kBtnStretch, "stretch"},
    {Msg::CommandCapture, skin::kBtnCapture, "capture"},
    {Msg::CommandPrint, skin::kBtnPrint, "print"},
    {Msg::CommandScreenMode, skin::kBtnScreenMode, "screen_mode_set"},
    {Msg::CommandSwapFrontRear, skin::kBtnSwap, "switch_front_rear"},
};
inline constexpr ButtonSpec kRightButtons[] = {
    {Msg::CommandStop, skin::kBtnStop, "stop"},
    {Msg::CommandNextFrame, skin::kBtnNextFrame, "next_frame"},
    {Msg::CommandPlayPause, skin::kBtnPause, "pause"},
    {Msg::CommandPrevFrame, skin::kBtnPrevFrame, "prev_frame"},
};

// A new image resizes a button to its strip cell; the strip's layout keeps its place.
template <typename Change>
void KeepPlace(QWidget* button, Change change) {
    const QRect place = button->geometry();
    change();
    if (place.isValid()) button->setGeometry(place);
}

}  // namespace kx::panel_strip
