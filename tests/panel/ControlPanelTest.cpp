// The control panel with the real player on small recordings made here (raster presenter on
// the offscreen platform).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPrinter>
#include <fstream>

#include "PanelFixture.h"
#include "base/KeyFilter.h"
#include "base/LanguageTable.h"
#include "demo/AviDemo.h"
#include "demo/DemoSensors.h"
#include "support/RunProcess.h"
#include "support/SmallAviRecording.h"
#include "ui/player/view/CDispWnd.h"
#include "ui/skin/CDispBut.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnMenu.h"
#include "ui/skin/CKvnTimeBar.h"

namespace kx {
namespace {

using test::PanelFixture;
using test::RecordingOptions;

// These options ask for the rear partner, as the partner's name and the picture-in-picture checks
// below show.
constexpr PlayOptions kRear{true, 0};

// Returns an empty string when a widget has no accessible interface.
QString Name(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

QString Tip(const char* key) {
    return QString::fromStdString(Text(key, kSectionTooltip));
}

// Codec and size of a picture file as ffprobe reads it: "mjpeg,64,36\n".
std::string Probe(const std::filesystem::path& path) {
    // ffprobe prints one CSV line per stream: codec, width, height.
    return test::RunProcess("/usr/bin/ffprobe",
                            {"-v", "error", "-show_entries", "stream=codec_name,width,height",
                             "-of", "csv=p=0", path.string()})
        .out;
}

// Answers -1 before any position arrives, so a wait such as ">= 600" cannot succeed early.
std::int64_t LastPosition(const PanelFixture& f) {
    return f.feeds.positions.empty() ? -1 : f.feeds.positions.back();
}

// 50 s is counted in plain seconds and 180 s as m:ss. The timeline call carries the day second of
// 10:00:00, which is 10 × 3600 = 36000.
TEST(ControlPanelTest, TimeBarShowsTheLengthAndCountsInItsUnits) {
    struct Case {
        int seconds;
        const char* atStart;
        const char* afterOneSecond;
    };
    const Case cases[] = {{50, "0 / 50", "1 / 50"}, {180, "0:00 / 3:00", "0:01 / 3:00"}};
    PanelFixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        RecordingOptions options;
        options.seconds = c.seconds;
        FileEntry& entry = f.Record("20240101_100000_NF", options);
        ASSERT_TRUE(f.panel->Open(entry, {}));
        EXPECT_EQ(f.panel->timeBar().text(), c.atStart);
        EXPECT_TRUE(f.panel->HasRecording());
        EXPECT_TRUE(f.panel->ShowsPlaying());
        // The loading frame stays non-zero from Open until playback has started, then returns to
        // 0.
        EXPECT_GT(f.panel->loadingFrame(), 0);
        ASSERT_TRUE(f.WaitStarted());
        EXPECT_EQ(f.panel->loadingFrame(), 0);
        EXPECT_TRUE(f.panel->player().isVisible());
        EXPECT_TRUE(f.feeds.Called("idle"));  // the main view's busy flag drops
        ASSERT_TRUE(PanelFixture::Spin([&] {
            return f.panel->timeBar().text() == c.afterOneSecond;
        })) << f.panel->timeBar().text().toStdString();
        EXPECT_TRUE(f.feeds.Called("timeline:20240101 10:0 36000"));
        EXPECT_FALSE(f.feeds.positions.empty());
        // Close resets the bar to "00 / 00" and the mode to -1, so the next case starts from the
        // idle state.
        f.panel->Close(1);
        EXPECT_EQ(f.panel->timeBar().text(), "00 / 00");
        EXPECT_FALSE(f.panel->HasRecording());
        EXPECT_EQ(f.panel->PlayerMode(), -1);
    }
}

TEST(ControlPanelTest, EndOfRecordingAsksForTheNext) {
    PanelFixture f;
    RecordingOptions options;
    options.seconds = 2;
    ASSERT_TRUE(f.panel->Open(f.Record("20240101_100000_NF", options), {}));
    // When the 2 s recording ends, the panel asks the view for the next file, and the bar stands
    // at its full length.
    ASSERT_TRUE(PanelFixture::Spin([&] { return f.view.Requested(PlayRequest::Kind::Next); }));
    EXPECT_EQ(f.panel->timeBar().text(), "2 / 2");
    EXPECT_TRUE(f.feeds.Called("wait+"));
}

TEST(ControlPanelTest, OpeningRepairsADamagedFileAndTakesItsDuration) {
    PanelFixture f;
    RecordingOptions options;
    options.seconds = 6;
    // cutShort leaves the file damaged. Open must repair it and take the duration from the
    // repaired file, at least 5 of the 6 seconds.
    options.cutShort = true;
    FileEntry& entry = f.Record("20240101_100000_NF", options, true);
    ASSERT_TRUE(f.panel->Open(entry, {}));
    ASSERT_FALSE(f.feeds.calls.empty());
    std::string listed;
    for (const std::string& call : f.feeds.calls)
        if (call.rfind("list:", 0) == 0) listed = call;
    ASSERT_FALSE(listed.empty()) << "the file list never heard the duration";
    // substr(5) skips "list:", and stoi stops at the first non-digit.
    const int duration = std::stoi(listed.substr(5));
    EXPECT_GE(duration, 5);
    EXPECT_EQ(f.panel->timeBar().text(), QString::asprintf("0 / %d", duration));
    EXPECT_TRUE(f.WaitStarted());
    EXPECT_TRUE(f.warnings.empty());

    // A file that is no recording at all: refused with its name.
    std::ofstream(f.Folder() / "20240101_110000_NF.mp4") << "not a recording";
    FileEntry broken = entry;
    broken.name = "20240101_110000_NF";
    broken.time = 110000;
    // A file with no recording in it is refused with exactly one warning ending in its bracketed
    // name, and nothing stays open.
    EXPECT_FALSE(f.panel->Open(broken, {}));
    ASSERT_EQ(f.warnings.size(), 1u);
    EXPECT_TRUE(f.warnings[0].endsWith("\n[ 20240101_110000_NF ]"));
    EXPECT_FALSE(f.panel->HasRecording());
}

TEST(ControlPanelTest, TimelineRequestStartsPausedSeeksToTheMinuteThenPlays) {
    PanelFixture f;
    RecordingOptions options;
    options.seconds = 180;
    FileEntry& entry = f.Record("20240101_100000_NF", options);
    // A request for 10:02:00 in a file starting at 10:00:00 gives a start offset of 120 s and the
    // minute shown as "10:2". Playback is held paused until it has started, then seeks and plays,
    // so 121000 ms is one second past the seek point.
    ASSERT_TRUE(f.panel->Open(entry, {false, 100200}));
    EXPECT_EQ(f.panel->startOffset(), 120);
    EXPECT_TRUE(f.feeds.Called("timeline:20240101 10:2 36000"));
    EXPECT_TRUE(f.panel->player().player().paused());  // held until it has started
    ASSERT_TRUE(f.WaitStarted());
    EXPECT_EQ(f.panel->startOffset(), 0);
    ASSERT_TRUE(PanelFixture::Spin([&] { return LastPosition(f) >= 121'000; }));
    EXPECT_FALSE(f.panel->player().player().paused());
    EXPECT_TRUE(f.panel->ShowsPlaying());
    EXPECT_TRUE(f.panel->timeBar().text().startsWith("2:0"));

    // The time bar's seek message, and the timeline's seek.
    postMsg(f.panel.get(), Msg::Seek, 7, 30'000);
    ASSERT_TRUE(
        PanelFixture::Spin([&] { return LastPosition(f) >= 30'000 && LastPosition(f) < 60'000; }));
    // SeekTo takes seconds: 90 becomes 90000 ms.
    f.panel->SeekTo(90);
    ASSERT_TRUE(PanelFixture::Spin([&] { return LastPosition(f) >= 90'000; }));
}

TEST(ControlPanelTest, NextFrameWhilePlayingPausesThenSteps) {
    PanelFixture f;
    RecordingOptions options;
    options.seconds = 20;
    ASSERT_TRUE(f.panel->Open(f.Record("20240101_100000_NF", options), {}));
    ASSERT_TRUE(f.WaitStarted());
    // While playing, the play button is named by its "pause" tip, and capture stays disabled until
    // playback pauses.
    CKvnImgBut* play = f.panel->Button(static_cast<int>(Msg::CommandPlayPause));
    EXPECT_EQ(Name(play), Tip("pause"));
    EXPECT_FALSE(f.panel->Button(static_cast<int>(Msg::CommandCapture))->isEnabled());
    ASSERT_TRUE(PanelFixture::Spin([&] { return LastPosition(f) >= 600; }));

    f.panel->Button(static_cast<int>(Msg::CommandNextFrame))->click();
    EXPECT_FALSE(f.panel->ShowsPlaying());
    EXPECT_TRUE(f.panel->player().player().paused());
    EXPECT_EQ(Name(play), Tip("play"));
    EXPECT_TRUE(f.panel->Button(static_cast<int>(Msg::CommandCapture))->isEnabled());
    // A condition that never holds gives a fixed 300 ms pause, so the position settles before it
    // is read.
    PanelFixture::Spin([] { return false; }, 300);
    const std::int64_t before = LastPosition(f);
    f.panel->Button(static_cast<int>(Msg::CommandNextFrame))->click();
    ASSERT_TRUE(PanelFixture::Spin([&] { return LastPosition(f) > before; }));
    // At 5 pictures a second one step is 200 ms, and 400 allows for where the pause landed.
    EXPECT_LE(LastPosition(f) - before, 400);  // one picture at 5 per second
    EXPECT_TRUE(f.panel->player().player().paused());

    f.panel->Button(static_cast<int>(Msg::CommandStop))->click();
    QApplication::processEvents();
    // Stop asks the view to close the file.
    EXPECT_TRUE(f.view.Requested(PlayRequest::Kind::Close, true));
}

TEST(ControlPanelTest, ScreenModeCyclesTheRearPictureAndUnreadablePartnerIsReported) {
    PanelFixture f;
    RecordingOptions front;
    front.seconds = 20;
    RecordingOptions rear = front;
    rear.width = 64;
    rear.height = 36;
    f.Record("20240101_100000_NR", rear);
    ASSERT_TRUE(f.panel->Open(f.Record("20240101_100000_NF", front), kRear));
    ASSERT_TRUE(f.WaitStarted());
    EXPECT_EQ(f.panel->partnerName(), "20240101_100000_NR");
    ASSERT_TRUE(PanelFixture::Spin([&] { return f.panel->player().pip().isVisible(); }));
    CKvnImgBut* mode = f.panel->Button(static_cast<int>(Msg::CommandScreenMode));
    EXPECT_TRUE(mode->isEnabled());
    // Each click moves the picture-in-picture place one step. From the starting place the clicks
    // go 2, 3, 4, 0 and back to 1, and place 0 hides the rear picture.
    const int expected[] = {2, 3, 4, 0, 1};
    for (int position : expected) {
        mode->click();
        EXPECT_EQ(f.panel->pipPosition(), position);
        EXPECT_EQ(f.panel->player().pip().isVisible(), position != 0) << position;
    }
    EXPECT_TRUE(f.warnings.empty());

    // A partner that cannot be read: named in the warning, the front plays on.
    std::ofstream(f.Folder() / "20240101_120000_NR.mp4") << "torn";
    ASSERT_TRUE(f.panel->Open(f.Record("20240101_120000_NF", front), kRear));
    ASSERT_TRUE(PanelFixture::Spin([&] { return !f.warnings.empty(); }));
    EXPECT_TRUE(f.warnings[0].startsWith(
        QString::fromStdString(Text("can_not_fileplay", kSectionMessage))));
    EXPECT_TRUE(f.warnings[0].endsWith("\n[ 20240101_120000_NR ]"));
    ASSERT_TRUE(f.WaitStarted());
    EXPECT_FALSE(f.panel->rearPresent());
    const std::int64_t at = LastPosition(f);
    EXPECT_TRUE(PanelFixture::Spin([&] { return LastPosition(f) > at + 500; }));
}

TEST(ControlPanelTest, SwapButtonShowsWhichPictureIsLargeOncePrepared) {
    PanelFixture f;
    RecordingOptions front;
    front.seconds = 10;
    RecordingOptions rear = front;
    rear.width = 64;
    rear.height = 36;
    f.Record("20240101_100000_NR", rear);
    CKvnImgBut* swap = f.panel->Button(static_cast<int>(Msg::CommandSwapFrontRear));
    // The swap button is not two-state until a recording plays with a rear picture.
    EXPECT_FALSE(swap->IsTwoState());
    ASSERT_TRUE(f.panel->Open(f.Record("20240101_100000_NF", front), kRear));
    ASSERT_TRUE(f.WaitStarted());
    ASSERT_TRUE(PanelFixture::Spin([&] { return f.panel->PlayerMode() != -1; }));
    ASSERT_TRUE(swap->IsTwoState());
    EXPECT_EQ(swap->Base(), skin::kBtnSwap);
    ASSERT_TRUE(swap->isEnabled());
    // Unchecked shows base + 1 and checked shows base + 2; the accessible checked state follows
    // the button.
    EXPECT_EQ(swap->CurrentImage(), skin::kBtnSwap + 1);
    for (bool swapped : {true, false, true}) {
        swap->click();
        EXPECT_EQ(swap->GetCheck(), swapped);
        EXPECT_EQ(swap->CurrentImage(), skin::kBtnSwap + (swapped ? 2 : 1));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(swap);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->state().checked, swapped);
    }
    // The rear no longer asked for: the pictures return to their places and the button says so.
    ASSERT_TRUE(f.panel->Open(f.Record("20240101_110000_NF", front), {}));
    // Opening without the rear unchecks the button and puts back the base image.
    EXPECT_FALSE(swap->GetCheck());
    EXPECT_EQ(swap->CurrentImage(), skin::kBtnSwap);  // disabled until it plays with a rear
}

TEST(ControlPanelTest, SensorDataReachesGraphAndGpsPanelsExceptGpsWhenParking) {
    struct Case {
        const char* name;
        bool parking;
    };
    for (const Case c : {Case{"20240101_100000_NF", false}, Case{"20240101_100000_PF", true}}) {
        SCOPED_TRACE(c.name);
        PanelFixture f;
        demo::DriveSpec drive;
        drive.seconds = 8;
        // The drive starts at 10 h in milliseconds, matching the 10:00:00 in the file name.
        drive.startMs = 10LL * 3600 * 1000;
        RecordingOptions options;
        options.seconds = 8;
        options.gpsText = demo::NmeaText(drive);
        options.accRecords = demo::AccelerationRecords(8, 3000);
        ASSERT_TRUE(f.panel->Open(f.Record(c.name, options), {}));
        EXPECT_TRUE(f.feeds.Called(c.parking ? "map:parking" : "map:driving"));
        EXPECT_TRUE(f.feeds.Called("graph:8/1"));
        // 8 s × 10 records a second × 10 bytes = 800 bytes.
        EXPECT_EQ(f.feeds.graphLength, 80 * 10);  // ten records a second of ten bytes
        ASSERT_TRUE(f.WaitStarted());
        ASSERT_TRUE(PanelFixture::Spin([&] { return LastPosition(f) >= 2500; }));
        // The parking file never updates the map. The driving file updates it more than once and
        // reports "info:15" for the first fix.
        if (c.parking) {
            EXPECT_EQ(f.feeds.mapUpdates, 0);
        } else {
            EXPECT_GT(f.feeds.mapUpdates, 1);
            EXPECT_TRUE(f.feeds.Called("info:15"));  // only the first fix changed anything
        }
    }
}

TEST(ControlPanelTest, AviSensorStreamsReachTheGraphAndMapWhenPlaybackStarts) {
    PanelFixture f;
    const FileEntry entry = test::WriteSmallAviRecording(f.Folder(), 4, 4);
    // The writer reports its problems as test failures, so the test ends here rather than opening
    // a file that was never written.
    if (testing::Test::HasFailure()) return;
    ASSERT_TRUE(f.panel->Open(entry, {}));
    // 43200 is 12 × 3600, the day second of 12:00:00.
    EXPECT_TRUE(f.feeds.Called("timeline:20190412 12:0 43200 graph"));
    ASSERT_TRUE(f.WaitStarted());
    // Two records a frame: 4 s x 10 frames x 2 x 10 bytes.
    EXPECT_TRUE(f.feeds.Called("graph:-1/1"));
    // 4 s × 10 frames × 2 records × 10 bytes = 800 bytes.
    EXPECT_EQ(f.feeds.graphLength, 4 * 10 * 2 * 10);
    ASSERT_TRUE(PanelFixture::Spin([&] { return f.feeds.mapUpdates > 0; }));
    EXPECT_TRUE(f.feeds.Called("info:15"));
}

TEST(ControlPanelTest, AviListedWithoutLengthTakesItFromTheFile) {
    PanelFixture f;
    AviDemoOptions options;
    options.seconds = 5;
    options.framesPerSecond = 10;
    options.width = 96;
    options.height = 64;
    options.rearCamera = false;
    options.withSound = false;
    const std::string name = AviDemoName(20190412, 130000, false, 'F', 'N', 1);
    std::string error;
    ASSERT_TRUE(WriteAviDemoRecording(f.Folder() / (name + ".avi"), options, error)) << error;
    FileEntry entry;
    entry.scheme = 1;
    entry.name = name;
    entry.date = 20190412;
    entry.time = 130000;
    // A listed length of 0 makes the panel read the 5 s from the file and report "list:5/1".
    entry.duration = 0;
    entry.extension = {'a', 'v', 'i'};
    ASSERT_TRUE(f.panel->Open(entry, {}));
    EXPECT_TRUE(f.feeds.Called("list:5/1")) << ::testing::PrintToString(f.feeds.calls);
    EXPECT_EQ(f.panel->timeBar().text(), "0 / 5");
    ASSERT_TRUE(f.WaitStarted());
    EXPECT_TRUE(f.warnings.empty());

    // A file named .avi that holds no AVI: refused with its name, the list left alone.
    const std::string brokenName = AviDemoName(20190412, 140000, false, 'F', 'N', 2);
    std::ofstream(f.Folder() / (brokenName + ".avi")) << "not a recording";
    FileEntry broken = entry;
    broken.name = brokenName;
    broken.time = 140000;
    f.feeds.calls.clear();
    EXPECT_FALSE(f.panel->Open(broken, {}));
    ASSERT_EQ(f.warnings.size(), 1u);
    EXPECT_TRUE(f.warnings[0].endsWith(QString::fromStdString("[ " + brokenName + " ]")));
    // rfind(prefix, 0) == 0 is a prefix test; no "list:" call may follow the refused file.
    for (const std::string& call : f.feeds.calls) EXPECT_NE(call.rfind("list:", 0), 0u) << call;
    EXPECT_FALSE(f.panel->HasRecording());
}

// Records, when the play button changes its tip in the middle of a transport command, who holds
// the mouse and which cursor shows.
class TransportObserver : public QObject {
  public:
    // The play button's tip change happens in the middle of a command. Returning false lets the
    // event go on to the button.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ToolTipChange) {
            grabber = QWidget::mouseGrabber();
            const QCursor* cursor = QApplication::overrideCursor();
            waitCursor = cursor && cursor->shape() == Qt::WaitCursor;
            seen = true;
        }
        return false;
    }
    QWidget* grabber = nullptr;
    bool waitCursor = false;
    bool seen = false;
};

TEST(ControlPanelTest, TransportCommandsHoldTheMouseAndGiveItBack) {
    PanelFixture f;
    RecordingOptions options;
    options.seconds = 5;
    ASSERT_TRUE(f.panel->Open(f.Record("20240101_100000_NF", options), {}));
    ASSERT_TRUE(f.WaitStarted());
    CKvnImgBut* play = f.panel->Button(static_cast<int>(Msg::CommandPlayPause));
    // Play, pause again and next frame: during each one the panel holds the mouse and shows the
    // wait cursor, and both are released when the command returns.
    for (Msg command : {Msg::CommandPlayPause, Msg::CommandPlayPause, Msg::CommandNextFrame}) {
        SCOPED_TRACE(static_cast<int>(command));
        TransportObserver observer;
        play->installEventFilter(&observer);
        f.panel->OnCommand(static_cast<int>(command));
        play->removeEventFilter(&observer);
        ASSERT_TRUE(observer.seen);
        EXPECT_EQ(observer.grabber, f.panel.get());
        EXPECT_TRUE(observer.waitCursor);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_FALSE(f.panel->ShowsPlaying());  // the step paused it
}

TEST(ControlPanelTest, TemperatureNeedsItsClosingSemicolon) {
    KeyFilter keys;  // Alt+T switches the temperature display on
    // Alt then T, sent as system key downs, switches the temperature display on.
    keys.OnKey(KeyMessage::SysKeyDown, kVkMenu);
    keys.OnKey(KeyMessage::SysKeyDown, kVkT);
    ASSERT_TRUE(TemperatureDisplayOn());
    PanelFixture f;
    RecordingOptions options;
    options.seconds = 3;
    // The reading "T38" is only taken when a ";" closes it, so the second file posts no
    // temperature at all.
    options.vendorText = "Maker;T38;Brand";
    ASSERT_TRUE(f.panel->Open(f.Record("20240101_100000_NF", options), {}));
    QApplication::processEvents();
    EXPECT_TRUE(f.view.Has(Msg::CameraTemperature, 38, 0));

    // Old messages are cleared, so only the second Open's messages are checked.
    f.view.messages.clear();
    options.vendorText = "Maker;T38 Brand";
    ASSERT_TRUE(f.panel->Open(f.Record("20240101_110000_NF", options), {}));
    QApplication::processEvents();
    for (const auto& posted : f.view.messages) EXPECT_NE(posted.msg, Msg::CameraTemperature);
}

TEST(ControlPanelTest, SpeedMenuByKeyboardAndSlowMotion) {
    PanelFixture f;
    RecordingOptions options;
    options.seconds = 20;
    ASSERT_TRUE(f.panel->Open(f.Record("20240101_100000_NF", options), {}));
    ASSERT_TRUE(f.WaitStarted());
    ASSERT_TRUE(PanelFixture::Spin([&] { return f.panel->PlayerMode() != -1; }));
    CKvnTextBut& speed = f.panel->speedButton();
    EXPECT_TRUE(speed.isEnabled());
    EXPECT_EQ(Name(&speed), " 1 X");

    speed.click();
    CKvnMenu& menu = f.panel->speedMenu();
    ASSERT_TRUE(menu.isVisible());
    // The button sits at the bottom of the window: the menu opens above it.
    const QPoint buttonTop = speed.mapToGlobal(QPoint(0, 0));
    // The menu has four rows of 18 + 4 px, 88 px in all, so its top sits 88 px above the button's
    // top, in line with its left edge.
    EXPECT_EQ(menu.geometry().top(), buttonTop.y() - 4 * (18 + 4));
    EXPECT_EQ(menu.geometry().left(), buttonTop.x());
    // Four Down presses and then Return choose row 3, which sets player speed 3 and names the
    // button " 4 X".
    for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&menu, &press);
    }
    ASSERT_TRUE(PanelFixture::Spin([&] { return f.panel->speedIndex() == 3; }));
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(Name(&speed), " 4 X");
    EXPECT_EQ(f.panel->player().player().speed(), 3);

    // The menu command 40001 chooses speed 0, the half speed.
    postMsg(f.panel.get(), Msg::MenuCommand, 0, 40001);  // 0.5X chosen by message
    QApplication::processEvents();
    EXPECT_EQ(f.panel->player().player().speed(), 0);
    postMsg(f.panel.get(), Msg::MenuCommand, 0, 40003);
    QApplication::processEvents();

    // Slow motion sets speed index 0 and checks itself, and clicking it again returns to index 1.
    f.panel->slowMotion().click();  // the half-speed overlay: 0.5X, shown on the button too
    ASSERT_TRUE(PanelFixture::Spin([&] { return f.panel->speedIndex() == 0; }));
    EXPECT_EQ(f.panel->player().player().speed(), 0);
    EXPECT_TRUE(f.panel->slowMotion().isChecked());
    EXPECT_TRUE(speed.isEnabled());
    EXPECT_EQ(Name(&speed), "0.5X");
    f.panel->slowMotion().click();  // and off again: normal speed
    ASSERT_TRUE(PanelFixture::Spin([&] { return f.panel->speedIndex() == 1; }));
    EXPECT_EQ(f.panel->player().player().speed(), 1);
    EXPECT_EQ(Name(&speed), " 1 X");
}

TEST(ControlPanelTest, ButtonsAreNamedByTheirTipsAndFullScreenFollowsEscape) {
    PanelFixture f;
    EXPECT_EQ(f.panel->accessibleName(), "CDispCtrlDlg");
    const std::pair<Msg, const char*> names[] = {
        {Msg::CommandFullScreen, "full_screen"},
        {Msg::CommandFlipUpDown, "flip_up_down"},
        {Msg::CommandFlipLeftRight, "flip_hori"},
        {Msg::CommandStretch, "stretch"},
        {Msg::CommandCapture, "capture"},
        {Msg::CommandPrint, "print"},
        {Msg::CommandScreenMode, "screen_mode_set"},
        {Msg::CommandSwapFrontRear, "switch_front_rear"},
        {Msg::CommandStop, "stop"},
        {Msg::CommandNextFrame, "next_frame"},
        {Msg::CommandPrevFrame, "prev_frame"},
    };
    // Each button's accessible name equals its tooltip in the current language.
    for (auto [id, key] : names)
        EXPECT_EQ(Name(f.panel->Button(static_cast<int>(id))), Tip(key)) << key;
    EXPECT_EQ(f.panel->timeBar().accessibleDescription(), "00 / 00");

    RecordingOptions options;
    options.seconds = 5;
    ASSERT_TRUE(f.panel->Open(f.Record("20240101_100000_NF", options), {}));
    ASSERT_TRUE(f.WaitStarted());
    ASSERT_TRUE(PanelFixture::Spin([&] { return f.panel->PlayerMode() != -1; }));
    CKvnImgBut* full = f.panel->Button(static_cast<int>(Msg::CommandFullScreen));
    full->click();
    QApplication::processEvents();
    // The full-screen click posts FullView to the view, and the button's name switches to the
    // res_screen tip.
    EXPECT_TRUE(f.view.Has(Msg::FullView, 0, 0));
    EXPECT_EQ(Name(full), Tip("res_screen"));
    // FullView with lParam 1 from the view ends full screen on the panel's side and puts the
    // button's name back.
    postMsg(f.panel.get(), Msg::FullView, 0, 1);  // the main view left it for Escape
    QApplication::processEvents();
    EXPECT_FALSE(f.panel->fullScreen());
    EXPECT_EQ(Name(full), Tip("full_screen"));

    CKvnImgBut* stretch = f.panel->Button(static_cast<int>(Msg::CommandStretch));
    const QRect fitted = f.panel->player().geometry();
    // |w × 9 − h × 16| ≤ 16 allows for rounding: 480 × 270 gives exactly 0.
    EXPECT_LE(std::abs(fitted.width() * 9 - fitted.height() * 16), 16);  // 16:9 in the area
    EXPECT_TRUE(f.panel->PlayerArea().contains(fitted));
    stretch->click();
    // Stretched, the picture fills the whole area, and the button's name becomes "16 : 9".
    EXPECT_EQ(f.panel->player().geometry(), f.panel->PlayerArea());
    EXPECT_EQ(Name(stretch), "16 : 9");
}

TEST(ControlPanelTest, CaptureWritesThePictureInTheFormatOfItsExtension) {
    PanelFixture f;
    RecordingOptions front;
    front.seconds = 10;
    RecordingOptions rear = front;
    rear.width = 64;
    rear.height = 36;
    f.Record("20240101_100000_NR", rear);
    ASSERT_TRUE(f.panel->Open(f.Record("20240101_100000_NF", front), kRear));
    ASSERT_TRUE(f.WaitStarted());
    ASSERT_TRUE(PanelFixture::Spin([&] { return LastPosition(f) >= 400; }));
    f.panel->TogglePlay();
    struct Case {
        const char* file;
        const char* codec;
    };
    for (const Case c :
         {Case{"shot.jpg", "mjpeg"}, Case{"shot.bmp", "bmp"}, Case{"SHOT.BMP", "bmp"}}) {
        SCOPED_TRACE(c.file);
        f.proposals.clear();
        const std::filesystem::path path = f.Dir() / c.file;
        // The old file is removed, so the probe can only read what this capture wrote.
        std::filesystem::remove(path);
        f.savePath = QString::fromStdString(path.string());
        f.panel->Button(static_cast<int>(Msg::CommandCapture))->click();
        // Front first, then rear, each proposing its own name (the same path is reused here,
        // so the rear picture is what stays).
        ASSERT_EQ(f.proposals.size(), 2u);
        EXPECT_TRUE(f.proposals[0].endsWith("/20240101_100000_NF"));
        EXPECT_TRUE(f.proposals[1].endsWith("/20240101_100000_NR"));
        // The extension chooses the format, in either case: "SHOT.BMP" is written as BMP. The same
        // path is written twice, so the 64 × 36 rear picture is what remains.
        EXPECT_EQ(Probe(path), std::string(c.codec) + ",64,36\n");
    }
    // The front alone.
    f.panel->Capture(0);
    // Capture(0) writes the front only, whose picture is 96 × 54.
    EXPECT_EQ(Probe(f.Dir() / "SHOT.BMP"), "bmp,96,54\n");

    // A file that cannot be written tells the user.
    f.savePath = QString::fromStdString((f.Dir() / "missing" / "x.jpg").string());
    f.panel->Capture(0);
    ASSERT_EQ(f.warnings.size(), 1u);
    EXPECT_EQ(f.warnings[0], Tip("unknown_error"));
}

TEST(ControlPanelTest, PrintToPdfCarriesTheTimeStamp) {
    PanelFixture f;
    RecordingOptions options;
    options.seconds = 80;
    ASSERT_TRUE(f.panel->Open(f.Record("20180523_142500_NF", options), {}));
    ASSERT_TRUE(f.WaitStarted());
    f.panel->TogglePlay();
    postMsg(f.panel.get(), Msg::Seek, 0, 75'000);
    // 14:25:00 plus 75 s is 14:26:15, the time stamp the PDF text must carry.
    ASSERT_TRUE(PanelFixture::Spin([&] { return LastPosition(f) == 75'000; }));
    const std::filesystem::path pdf = f.Dir() / "print.pdf";
    // The print hook sends the output to a PDF file instead of a printer dialog; returning true
    // lets printing go on.
    f.printSetup = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    };
    ASSERT_TRUE(f.panel->Button(static_cast<int>(Msg::CommandPrint))->isEnabled());
    f.panel->Button(static_cast<int>(Msg::CommandPrint))->click();
    test::ProcessResult text = test::RunProcess("/usr/bin/pdftotext", {pdf.string(), "-"});
    EXPECT_NE(text.out.find("2018-05-23 14:26:15"), std::string::npos) << text.out;
    test::ProcessResult info = test::RunProcess("/usr/bin/pdfinfo", {pdf.string()});
    EXPECT_NE(info.out.find("OndrixImage"), std::string::npos) << info.out;
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// The panel as a driver sees it: the idle picture before, then the recording's picture filling
// the 16:9 place, at both display scales. KX_GRAB_DIR keeps the grabs as PNG files.
TEST(ControlPanelLookTest, PictureFillsItsPlaceAtBothScales) {
    // Each scale builds its own panel. Sizes grow with the scale: the play button and the time bar
    // are 18 × scale pixels high.
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        PanelFixture f(scale);
        const QColor background(5, 10, 16);
        QImage idle = f.panel->grab().toImage();
        // The centre of the player area must differ from the background, which shows the idle
        // picture.
        EXPECT_NE(QColor(idle.pixel(f.panel->PlayerArea().center())), background);  // idle picture
        RecordingOptions options;
        options.seconds = 10;
        options.width = 320;
        options.height = 180;
        ASSERT_TRUE(f.panel->Open(f.Record("20240101_100000_NF", options), {}));
        ASSERT_TRUE(f.WaitStarted());
        ASSERT_TRUE(PanelFixture::Spin([&] { return LastPosition(f) >= 1000; }));
        QImage shot = f.panel->grab().toImage();
        const QRect picture = f.panel->player().geometry();
        const QRect area = f.panel->PlayerArea();
        // The picture keeps its ratio, so it touches the area on one side only, and it stays
        // centred horizontally.
        EXPECT_TRUE(picture.height() == area.height() || picture.width() == area.width());
        EXPECT_EQ(picture.center().x() - area.center().x(), 0);
        // The play button keeps its place in the strip when its image changes.
        EXPECT_EQ(f.panel->Button(static_cast<int>(Msg::CommandPlayPause))->size(),
                  QSize(18 * scale, 18 * scale));
        // Every seventh pixel along the middle row is sampled, and more than half of them must
        // differ from the background.
        int lit = 0;
        for (int x = picture.left() + 2; x < picture.right() - 2; x += 7)
            if (QColor(shot.pixel(x, picture.center().y())) != background) ++lit;
        EXPECT_GT(lit, picture.width() / 7 / 2) << "the picture does not show";
        // The strip below: its buttons lie inside the panel, the time bar at the right edge.
        EXPECT_EQ(f.panel->timeBar().geometry().right(), f.panel->width() - 1 - 3);
        EXPECT_EQ(f.panel->timeBar().height(), 18 * scale);
        if (qEnvironmentVariableIsSet("KX_GRAB_DIR")) {
            const QString dir = qEnvironmentVariable("KX_GRAB_DIR");
            idle.save(dir + QStringLiteral("/panel-idle-s%1.png").arg(scale));
            shot.save(dir + QStringLiteral("/panel-playing-s%1.png").arg(scale));
        }
    }
}

}  // namespace
}  // namespace kx
