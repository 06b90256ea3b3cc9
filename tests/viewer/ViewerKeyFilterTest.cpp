/*
 * Checks ViewerKeyFilter as an application-wide event filter. It must run the handler bound to
 * each key once per press, and it must still let the key reach the focused widget. Keys are sent
 * to the window's QWindow, so they take Qt's normal delivery path to the focus widget and pass the
 * filter on the way. The last test checks how Qt key events are translated into the viewer's key
 * messages and virtual keys.
 */
#include "app/ViewerKeyFilter.h"

#include "base/KeyFilter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWindow>

namespace kx {
namespace {

class KeyCountingEdit : public QLineEdit {
  public:
    int presses = 0;

  protected:
    // Every press that reaches the widget is counted before QLineEdit handles it.
    void keyPressEvent(QKeyEvent* event) override {
        ++presses;
        QLineEdit::keyPressEvent(event);
    }
};

TEST(ViewerKeyFilter, ActsOnceAndStillDeliversTheKey) {
    KeyCountingEdit edit;
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    QApplication::processEvents();
    // Key events are sent to this handle, which exists only once the widget has been shown.
    ASSERT_NE(edit.windowHandle(), nullptr);

    ViewerKeyFilter filter;
    int playPause = 0, back = 0, forward = 0, escape = 0;
    filter.SetHandler(KeyAction::PlayPause, [&] { ++playPause; });
    filter.SetHandler(KeyAction::StepBackward, [&] { ++back; });
    filter.SetHandler(KeyAction::StepForward, [&] { ++forward; });
    filter.SetHandler(KeyAction::Escape, [&] { ++escape; });
    // Installed on qApp, the filter sees events for every object. It is removed before the checks,
    // so later tests do not meet it.
    qApp->installEventFilter(&filter);

    auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(edit.windowHandle(), &down);
        QCoreApplication::sendEvent(edit.windowHandle(), &up);
    };
    // The expected tally is as follows. Space counts as play/pause. Left and keypad 4 both step
    // backward, giving 2. Right steps forward and Escape counts as escape. The top-row 4 is
    // counted by the edit alone, so all six presses reach the widget.
    press(Qt::Key_Space);
    press(Qt::Key_Left);
    press(Qt::Key_4, Qt::KeypadModifier);
    press(Qt::Key_Right);
    press(Qt::Key_Escape);
    press(Qt::Key_4);  // the top-row 4 is not a step
    qApp->removeEventFilter(&filter);

    EXPECT_EQ(playPause, 1);
    EXPECT_EQ(back, 2);
    EXPECT_EQ(forward, 1);
    EXPECT_EQ(escape, 1);
    EXPECT_EQ(edit.presses, 6) << "the filter must never swallow a key";
}

TEST(ViewerKeyFilter, AltTTellsOnceThatTheTemperatureIsShown) {
    // TemperatureDisplayOn is read here, not through this filter. The test needs it to start off
    // and leaves it on.
    ASSERT_FALSE(TemperatureDisplayOn()) << "nothing before this test presses Alt+T";
    QWidget window;
    window.show();
    QApplication::processEvents();
    ViewerKeyFilter filter;
    int told = 0;
    filter.SetTemperatureHandler([&] { ++told; });
    qApp->installEventFilter(&filter);
    auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(type, key, modifiers);
        QCoreApplication::sendEvent(window.windowHandle(), &event);
    };
    send(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier);  // T alone does nothing
    EXPECT_EQ(told, 0);
    // Alt is pressed before T, both carrying AltModifier. The repeated pair below must not call
    // the handler a second time.
    send(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    send(QEvent::KeyPress, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(told, 1);
    send(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    send(QEvent::KeyPress, Qt::Key_T, Qt::AltModifier);
    qApp->removeEventFilter(&filter);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(TemperatureDisplayOn());
}

TEST(ViewerKeyFilter, QtKeyEventsMapToTheViewersKeyMessages) {
    QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QKeyEvent altT(QEvent::KeyPress, Qt::Key_T, Qt::AltModifier);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    // Alt pressed and Alt+T both map to SysKeyDown, releasing Alt maps to KeyUp and a plain Space
    // to KeyDown. Alt's virtual key is kVkMenu.
    EXPECT_EQ(ViewerKeyFilter::MessageOf(altDown), KeyMessage::SysKeyDown);
    EXPECT_EQ(ViewerKeyFilter::MessageOf(altUp), KeyMessage::KeyUp);
    EXPECT_EQ(ViewerKeyFilter::MessageOf(altT), KeyMessage::SysKeyDown);
    EXPECT_EQ(ViewerKeyFilter::MessageOf(space), KeyMessage::KeyDown);
    EXPECT_EQ(ViewerKeyFilter::VirtualKeyOf(altDown), kVkMenu);
    EXPECT_EQ(ViewerKeyFilter::VirtualKeyOf(altT), kVkT);
}

}  // namespace
}  // namespace kx
