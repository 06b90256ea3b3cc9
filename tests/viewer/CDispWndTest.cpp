/*
 * Drives a real player window through one short pair of recordings and checks how it lays out its
 * pictures and reacts to input. The fixture writes a front and a rear test video into a temporary
 * folder and starts playback into a window whose owner is a message collector. It then waits until
 * the collector has received PlayMessage with wParam 1, which it treats as playback having ended.
 * The tests call the window directly or send it wheel and mouse events, then read back its
 * picture-in-picture geometry, zoom level, channels and wait indicator. Messages the window posts
 * only reach the collector while events are processed, so checks on them go through Spin.
 */
#include "ui/player/view/CDispWnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWheelEvent>

#include "support/TempDir.h"
#include "support/TestSource.h"
#include "ui/player/view/CRasterDraw.h"

namespace kx {
namespace {

// The control panel's side: collects what the player window posts.
class MsgCollector : public QObject {
  public:
    // Pairs are kept in arrival order, and lParams grows in step, so index i of both describes the
    // same message.
    std::vector<std::pair<Msg, std::intptr_t>> received;  // message, wParam
    std::vector<std::intptr_t> lParams;

  protected:
    // Only MsgEvent is recorded. Every other event type goes on to QObject::event, so the object's
    // own event handling keeps working. Returning true marks the message as handled.
    bool event(QEvent* event) override {
        if (event->type() != MsgEvent::EventType()) return QObject::event(event);
        const auto& message = static_cast<const MsgEvent&>(*event);
        received.emplace_back(message.msg(), message.wParam());
        lParams.push_back(message.lParam());
        return true;
    }
};

// The condition is tested before each slice of at most 10 ms of event processing. It returns false
// once more than timeoutMs has passed with the condition still unmet.
bool Spin(const std::function<bool()>& until, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!until()) {
        if (timer.elapsed() > timeoutMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Members are destroyed in reverse order of declaration, so window_ goes before owner_, the videos
// and dir_. The window is therefore gone before the collector it posts to.
class CDispWndTest : public testing::Test {
  protected:
    void SetUp() override {
        front_ = test::WriteTestVideo(dir_ / "front.h264", 30, 30, 64, 48, 30);
        rear_ = test::WriteTestVideo(dir_ / "rear.h264", 30, 30, 32, 24, 30);
        // owner_ is the window's owner, so whatever the window posts lands in owner_.received.
        window_ = std::make_unique<CDispWnd>(&owner_, 1, std::make_unique<SilentWaveOut>());
        // A size of 960x540 makes the corner picture exactly a third of each side, 320x180, which
        // the layout test relies on.
        window_->resize(960, 540);
        window_->show();
        ASSERT_TRUE(window_->StartPlay(std::make_unique<test::TestSource>(
                                           dir_ / "front.h264", front_, dir_ / "rear.h264", rear_),
                                       0));
        // Because this wait comes first, every test begins with the recording already played
        // through.
        ASSERT_TRUE(Spin([&] { return Received(Msg::PlayMessage, 1); })) << "never ended";
    }
    // Playback is stopped here, before the members are torn down.
    void TearDown() override { window_->StopPlay(); }

    bool Received(Msg msg, std::intptr_t wParam) const {
        for (const auto& [m, w] : owner_.received)
            if (m == msg && w == wParam) return true;
        return false;
    }
    // The zoom is read under the shown channel's display mutex, the same lock taken around
    // display().
    PictureRect FrontZoom() {
        VideoChannel& shown = window_->shownChannel();
        std::lock_guard lock(shown.displayMutex());
        return shown.display().draw->zoom();
    }
    // The angle delta of y is set on the vertical axis, and 120 is one wheel notch. sendEvent
    // delivers synchronously, so its effect can be checked as soon as this returns.
    void Wheel(int y, QPoint at) {
        QWheelEvent event(at, window_->mapToGlobal(at), QPoint(), QPoint(0, y), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window_.get(), &event);
    }
    // The button serves both as the event's button and as the set of buttons held.
    void Click(QEvent::Type type, Qt::MouseButton button, QPoint at) {
        QMouseEvent event(type, at, window_->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &event);
    }

    test::TempDir dir_;
    test::TestVideo front_, rear_;
    MsgCollector owner_;
    std::unique_ptr<CDispWnd> window_;
};

// Corner 3 puts the rear picture bottom right at (640,360), corner 2 puts it top right, and 0
// hides it. A third of 600x300 is 200x100, placed at x = 600 - 200 = 400.
TEST_F(CDispWndTest, TheRearPictureGoesToTheChosenCorner) {
    window_->SetPip(3);
    EXPECT_TRUE(window_->pip().isVisible());
    EXPECT_EQ(window_->pip().geometry(), QRect(640, 360, 320, 180));
    window_->SetPip(0);
    EXPECT_FALSE(window_->pip().isVisible());
    window_->SetPip(2);
    EXPECT_TRUE(window_->pip().isVisible());
    EXPECT_EQ(window_->pip().geometry(), QRect(640, 0, 320, 180));
    // Resizing the player places it again.
    window_->resize(600, 300);
    EXPECT_EQ(window_->pip().geometry(), QRect(400, 0, 200, 100));
}

// One notch in sets level 1 and gives the shown presenter a non-empty zoom rectangle. A right
// click anywhere returns both to the whole picture.
TEST_F(CDispWndTest, TheWheelZoomsAndARightClickShowsTheWholePicture) {
    Wheel(120, QPoint(480, 270));
    EXPECT_EQ(window_->zoom().level(), 1);
    EXPECT_FALSE(FrontZoom().empty());
    Click(QEvent::MouseButtonPress, Qt::RightButton, QPoint(10, 10));
    EXPECT_EQ(window_->zoom().level(), 0);
    EXPECT_TRUE(FrontZoom().empty());
    Wheel(-120, QPoint(480, 270));
    EXPECT_EQ(window_->zoom().level(), 0) << "zooming out of the whole picture does nothing";
}

// The request is posted, not sent, so it only arrives while Spin processes events. Spin waits up
// to 1 second.
TEST_F(CDispWndTest, ADoubleClickAsksThePanelForFullScreen) {
    Click(QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(100, 100));
    EXPECT_TRUE(Spin([&] { return Received(Msg::CommandFullScreen, 0); }, 1000));
}

// After Swap(true), the rear channel's presenter draws into a back buffer the size of the player
// window, and the corner window shows the front channel.
TEST_F(CDispWndTest, SwappingShowsTheRearLargeAndTheFrontInTheCorner) {
    window_->Swap(true);
    EXPECT_EQ(&window_->shownChannel(), &window_->rearChannel());
    EXPECT_EQ(&window_->pip().rearWindow().shownChannel(), &window_->channel());
    auto* rearDraw = dynamic_cast<CRasterDraw*>(window_->rearChannel().display().draw.get());
    ASSERT_NE(rearDraw, nullptr);
    EXPECT_EQ(rearDraw->backBuffer().size(), window_->size()) << "the rear draws into the player";
    window_->Swap(false);
    EXPECT_EQ(&window_->shownChannel(), &window_->channel());
}

// The indicator is centred on the player. Its frame must reach 2 within 2 seconds, and hiding it
// resets the frame to 0.
TEST_F(CDispWndTest, TheWaitIndicatorTurnsWhileShown) {
    window_->ShowWait(true);
    EXPECT_TRUE(window_->waitIndicator().isVisible());
    EXPECT_EQ(window_->waitIndicator().geometry().center(), window_->rect().center());
    ASSERT_TRUE(Spin([&] { return window_->waitIndicator().frame() >= 2; }, 2000));
    window_->ShowWait(false);
    EXPECT_FALSE(window_->waitIndicator().isVisible());
    EXPECT_EQ(window_->waitIndicator().frame(), 0);
}

}  // namespace
}  // namespace kx
