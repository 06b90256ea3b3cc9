/*
 * Maps key messages to viewer actions. Each filter keeps its own Alt latch, and one flag shared by
 * the whole process records that the temperature display is on.
 */
#include "base/KeyFilter.h"

namespace kx {
namespace {

bool temperatureDisplay = false;  // user-interface thread only

}  // namespace

bool TemperatureDisplayOn() {
    return temperatureDisplay;
}

KeyAction KeyFilter::OnKey(KeyMessage message, int virtualKey) {
    // Only SysKeyDown of Alt sets the latch; every other Alt message clears it, so T counts only
    // while Alt is held.
    if (virtualKey == kVkMenu) altLatch_ = message == KeyMessage::SysKeyDown;
    // The T test runs for every message type. Clearing the latch means a second T under the same
    // Alt press does nothing more; the flag is already set.
    if (altLatch_ && virtualKey == kVkT) {
        temperatureDisplay = true;
        altLatch_ = false;
    }
    // Keys pressed with Alt arrive as SysKeyDown, so Alt+Space and the other Alt combinations give
    // no action.
    if (message != KeyMessage::KeyDown) return KeyAction::None;
    switch (virtualKey) {
        case kVkEscape:
            return KeyAction::Escape;
        case kVkSpace:
            return KeyAction::PlayPause;
        case kVkLeft:
        case kVkNumpad4:
            return KeyAction::StepBackward;
        case kVkRight:
        case kVkNumpad6:
            return KeyAction::StepForward;
        default:
            return KeyAction::None;
    }
}

}  // namespace kx
