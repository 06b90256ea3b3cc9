/*
 * Translates Qt key events into the message and virtual-key codes that filter_ understands, and
 * runs the handler registered for the action filter_ returns. It also calls the temperature
 * callback when a key turns the temperature display on. Every event is passed on afterwards.
 */
#include "app/ViewerKeyFilter.h"

#include <QKeyEvent>

namespace kx {

// Replaces any earlier handler for the same action; None stores nothing.
void ViewerKeyFilter::SetHandler(KeyAction action, Handler handler) {
    switch (action) {
        case KeyAction::Escape:
            escape_ = std::move(handler);
            break;
        case KeyAction::PlayPause:
            playPause_ = std::move(handler);
            break;
        case KeyAction::StepBackward:
            stepBackward_ = std::move(handler);
            break;
        case KeyAction::StepForward:
            stepForward_ = std::move(handler);
            break;
        case KeyAction::None:
            break;
    }
}

KeyMessage ViewerKeyFilter::MessageOf(const QKeyEvent& event) {
    // With Alt held (or for Alt itself) the desktop reports system keys.
    bool system = event.key() == Qt::Key_Alt || (event.modifiers() & Qt::AltModifier);
    if (event.type() == QEvent::KeyPress)
        return system ? KeyMessage::SysKeyDown : KeyMessage::KeyDown;
    // Releasing Alt itself reports an ordinary key up, unlike its press, which reports a system
    // key down.
    return system && event.key() != Qt::Key_Alt ? KeyMessage::SysKeyUp : KeyMessage::KeyUp;
}

// Returns 0 for any key outside the list; 4 and 6 count only from the numeric pad.
int ViewerKeyFilter::VirtualKeyOf(const QKeyEvent& event) {
    bool keypad = event.modifiers() & Qt::KeypadModifier;
    switch (event.key()) {
        case Qt::Key_Alt:
            return kVkMenu;
        case Qt::Key_T:
            return kVkT;
        case Qt::Key_Escape:
            return kVkEscape;
        case Qt::Key_Space:
            return kVkSpace;
        case Qt::Key_Left:
            return kVkLeft;
        case Qt::Key_Right:
            return kVkRight;
        case Qt::Key_4:
            return keypad ? kVkNumpad4 : 0;
        case Qt::Key_6:
            return keypad ? kVkNumpad6 : 0;
        default:
            return 0;
    }
}

bool ViewerKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    // Key input reaches the top-level QWindow first and is then passed on to the focus widget;
    // acting on the window's copy alone handles each key exactly once.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        watched->isWindowType()) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const Handler* handler = nullptr;
        // Read before OnKey, so the callback below fires only when this key turns the display from
        // off to on.
        const bool temperatureWasOn = TemperatureDisplayOn();
        switch (filter_.OnKey(MessageOf(key), VirtualKeyOf(key))) {
            case KeyAction::Escape:
                handler = &escape_;
                break;
            case KeyAction::PlayPause:
                handler = &playPause_;
                break;
            case KeyAction::StepBackward:
                handler = &stepBackward_;
                break;
            case KeyAction::StepForward:
                handler = &stepForward_;
                break;
            case KeyAction::None:
                break;
        }
        // An action with no registered handler does nothing.
        if (handler && *handler) (*handler)();
        if (!temperatureWasOn && TemperatureDisplayOn() && temperatureOn_) temperatureOn_();
    }
    return QObject::eventFilter(watched, event);  // never swallow the key
}

}  // namespace kx
