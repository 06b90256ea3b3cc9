/*
 * Tests the time bar. The first test drives it directly: playback positions become text and
 * pixels, limited by a length and by how much is reachable, and it paints with one colour for each
 * part. The second test sends synthetic mouse events and checks that a drag holds off playback
 * updates. On release, the drag posts one seek to the owner, which the recorder captures.
 */
#include "ui/skin/CKvnTimeBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include "PanelFixture.h"

namespace kx {
namespace {

// Sends a synthetic mouse event at the widget's vertical middle; buttons is the set held once the
// event is over, so a release passes Qt::NoButton while the triggering button stays
// Qt::LeftButton.
void Mouse(QWidget& widget, QEvent::Type type, int x, Qt::MouseButtons buttons) {
    const QPointF at(x, widget.height() / 2);
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

TEST(TimeBarTest, PositionFollowsPlaybackWithinTheReachablePart) {
    CKvnTimeBar bar(nullptr, 1);
    EXPECT_EQ(bar.size(), QSize(225, 18));
    EXPECT_EQ(bar.text(), "00 / 00");
    bar.SetPosition(5000, false);  // nothing loaded: ignored
    EXPECT_EQ(bar.text(), "00 / 00");

    bar.SetLength(50, 400);  // one minute over 150 pixels
    EXPECT_EQ(bar.text(), "0 / 50");
    bar.SetReachable(20'000);
    // By the scale stated above, a reachable limit of 20 000 ms lands at 20000 / 60000 * 150 = 50
    // pixels, and a position past it is drawn there too.
    EXPECT_EQ(bar.reachablePixel(), 50);
    bar.SetPosition(30'000, false);  // limited to what is loaded
    EXPECT_EQ(bar.text(), "20 / 50");
    EXPECT_EQ(bar.positionPixel(), 50);
    bar.SetReachable(50'000);
    bar.SetPosition(12'400, false);
    // Seconds are truncated, not rounded: 12 400 ms shows as 12.
    EXPECT_EQ(bar.text(), "12 / 50");
    EXPECT_EQ(bar.accessibleDescription(), "12 / 50");
    bar.SetPosition(-1, false);  // the end
    EXPECT_EQ(bar.text(), "50 / 50");

    // Painted: played, reachable and the rest in their colours, the text box dark.
    bar.SetPosition(10'000, false);
    bar.SetReachable(30'000);
    QImage image(bar.size(), QImage::Format_RGB32);
    bar.render(&image);
    // With the position at 10 s and the reachable limit at 30 s, x 10 lies in the played part, x
    // 40 in the reachable part, x 100 beyond both, and x 152 past the 150-pixel track inside the
    // text box.
    EXPECT_EQ(QColor(image.pixel(10, 9)), QColor(35, 24, 22));
    EXPECT_EQ(QColor(image.pixel(40, 9)), QColor(60, 63, 64));
    EXPECT_EQ(QColor(image.pixel(100, 9)), QColor(128, 133, 137));
    EXPECT_EQ(QColor(image.pixel(152, 1)), QColor(5, 10, 16));

    bar.Reset();
    EXPECT_EQ(bar.text(), "00 / 00");
    EXPECT_EQ(bar.length(), 0);
    EXPECT_FALSE(bar.barEnabled());
}

TEST(TimeBarTest, DraggingHoldsOffPlaybackAndTheReleasePostsTheSeek) {
    test::MsgRecorder owner;
    // Scale 2 doubles every size, so three minutes span 300 pixels: x 100 is 60 s and x 150 is 90
    // s, and the text switches to minutes and seconds.
    CKvnTimeBar bar(&owner, 2);
    EXPECT_EQ(bar.size(), QSize(450, 36));
    bar.SetLength(180, 200 * 3);  // three minutes at scale 2
    bar.SetReachable(180'000);
    bar.show();

    Mouse(bar, QEvent::MouseButtonPress, 100, Qt::LeftButton);  // not enabled: no drag
    EXPECT_FALSE(bar.dragging());
    bar.SetBarEnabled(true);
    Mouse(bar, QEvent::MouseButtonPress, 100, Qt::LeftButton);
    EXPECT_TRUE(bar.dragging());
    EXPECT_EQ(QWidget::mouseGrabber(), &bar);
    EXPECT_EQ(bar.text(), "1:00 / 3:00");
    Mouse(bar, QEvent::MouseMove, 150, Qt::LeftButton);
    bar.SetPosition(5000, false);  // playback while dragging: ignored
    EXPECT_EQ(bar.text(), "1:30 / 3:00");
    Mouse(bar, QEvent::MouseButtonRelease, 150, Qt::NoButton);
    EXPECT_FALSE(bar.dragging());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // The seek is posted rather than sent, so the recorder sees it only once the event loop has
    // run.
    QApplication::processEvents();
    ASSERT_EQ(owner.messages.size(), 1u);
    EXPECT_EQ(owner.messages[0].msg, Msg::Seek);
    EXPECT_EQ(owner.messages[0].wParam, 0);
    // lParam carries the released position in milliseconds: x 150 at two pixels per 1.2 s gives 90
    // 000.
    EXPECT_EQ(owner.messages[0].lParam, 90'000);
    // A press on the text box does not seek.
    Mouse(bar, QEvent::MouseButtonPress, 400, Qt::LeftButton);
    EXPECT_FALSE(bar.dragging());
}

}  // namespace
}  // namespace kx
