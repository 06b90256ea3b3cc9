// Recordings that cannot be played, met by the user's choice or by Play next, with the real
// panels: a message box only for the one the user chose, the ones Play next meets are skipped
// and listed in one message when the play stops, and Stop ends the run.
#include <gtest/gtest.h>

#include <QTest>

#include "app/PlayChange.h"
#include "base/LanguageTable.h"
#include "mainwindow/DemoCardViewer.h"
#include "ui/library/CFileListDlg.h"
#include "ui/player/panel/CDispCtrlDlg.h"
#include "ui/skin/CKvnBut.h"

namespace kx {
namespace {

using test::DemoCardViewer;
using test::MainWindowFixture;

// Five front recordings in a row that cannot be played, between the demo card's event
// recording at 08:19 and its parking recording at 12:30.
const std::vector<std::string> kTorn = {"20261209_090000_NF", "20261209_090100_NF",
                                        "20261209_090200_NF", "20261209_090300_NF",
                                        "20261209_090400_NF"};
constexpr const char* kNextPlayable = "20261209_123000_PF";

QString CannotPlay(const std::string& name) {
    return QString::fromStdString(Text("can_not_fileplay", kSectionMessage)) +
           QString::fromStdString("\n[ " + name + " ]");
}

bool Names(const QString& text, const std::string& name) {
    return text.contains(QString::fromStdString(name));
}

TEST(UnplayableRunTest, OneBoxForTheChosenRecordingThenPlayNextSkipsToAPlayableOne) {
    DemoCardViewer viewer(kTorn);
    viewer.Activate(kTorn[0]);
    ASSERT_TRUE(viewer.WaitPlaying(kNextPlayable))
        << viewer.warnings().size() << " message boxes, playing " << viewer.control->frontName();
    ASSERT_EQ(viewer.warnings().size(), 1u);
    EXPECT_EQ(viewer.warnings()[0], CannotPlay(kTorn[0]));

    // Stop: one message lists the four that Play next skipped.
    viewer.control->Button(static_cast<int>(Msg::CommandStop))->click();
    MainWindowFixture::Process();
    ASSERT_EQ(viewer.warnings().size(), 2u);
    for (std::size_t i = 1; i < kTorn.size(); ++i)
        EXPECT_TRUE(Names(viewer.warnings()[1], kTorn[i])) << kTorn[i];
    EXPECT_FALSE(Names(viewer.warnings()[1], kTorn[0]));
    EXPECT_FALSE(viewer.control->started());
    EXPECT_FALSE(ViewerPlayChange().busy());
    EXPECT_EQ(ViewerPlayChange().waitCount(), 0);
}

TEST(UnplayableRunTest, StopEndsTheRunEvenWithItsNextRecordingOnItsWay) {
    DemoCardViewer viewer(kTorn);
    viewer.Activate("20261209_081900_EF");
    ASSERT_TRUE(viewer.WaitPlaying("20261209_081900_EF"));
    // The recording ends and Stop is pressed before the view has handled the end: the next
    // recording that Play next asks for arrives after the stop and is not played.
    ViewerPlayChange().RaiseWait();
    PostPlayRequest(&viewer.fixture.View(), PlayRequest::Next());
    PostPlayRequest(&viewer.fixture.View(), PlayRequest::Close(true));
    MainWindowFixture::Process();
    QTest::qWait(500);
    MainWindowFixture::Process();
    EXPECT_TRUE(viewer.warnings().empty()) << viewer.warnings()[0].toStdString();
    EXPECT_FALSE(viewer.control->started()) << viewer.control->frontName();
    EXPECT_EQ(viewer.control->frontName(), "");
    EXPECT_EQ(viewer.list->playingRow(), -1);
    EXPECT_FALSE(ViewerPlayChange().busy());
    EXPECT_EQ(ViewerPlayChange().waitCount(), 0);
}

TEST(UnplayableRunTest, APlayerErrorWhilePlayingFollowsTheSameRule) {
    DemoCardViewer viewer(kTorn);
    viewer.Activate("20261209_081900_EF");
    ASSERT_TRUE(viewer.WaitPlaying("20261209_081900_EF"));
    // The player finds that it cannot decode the chosen recording (as with a file of another
    // format named like one): one box, then Play next goes on past the torn ones.
    postMsg(viewer.control, Msg::PlayMessage, static_cast<int>(PlayCode::CannotPlay), 0);
    MainWindowFixture::Process();
    ASSERT_TRUE(viewer.WaitPlaying(kNextPlayable)) << viewer.control->frontName();
    ASSERT_EQ(viewer.warnings().size(), 1u);
    EXPECT_EQ(viewer.warnings()[0], CannotPlay("20261209_081900_EF"));

    // The same error on a recording that Play next reached: no box, the play goes on with the
    // next front recording.
    postMsg(viewer.control, Msg::PlayMessage, static_cast<int>(PlayCode::CannotPlay), 0);
    MainWindowFixture::Process();
    ASSERT_TRUE(viewer.WaitPlaying("20261209_174500_MF")) << viewer.control->frontName();
    EXPECT_EQ(viewer.warnings().size(), 1u);
}

}  // namespace
}  // namespace kx
