// The trace log while the viewer plays, with the real panels: ordinary cases (a recording
// without sensor files beside it) write no failure, no line names another system's interface, and
// what the user saw fail (a recording that cannot be played, the card pulled) has its line, in this
// program's terms.
#include <gtest/gtest.h>

#include <QTest>

#include "base/ViewerSettings.h"
#include "mainwindow/DemoCardViewer.h"
#include "platform/Trace.h"
#include "support/TempDir.h"
#include "ui/player/panel/CDispCtrlDlg.h"

namespace kx {
namespace {

TEST(TraceLinesTest, OrdinaryPlaysWriteNoFailureAndWhatTheUserSawFailHasItsLine) {
    {
        test::DemoCardViewer viewer({"20261209_090000_NF"}, /*watch=*/true);
        // The viewer's start-up began a trace file in its settings folder.
        const std::filesystem::path traceFile = viewer.fixture.settings.traceFilePath();
        // A recording whose sensor files are not there, as with most recordings.
        for (const auto& file : std::filesystem::directory_iterator(viewer.Record())) {
            const std::string name = file.path().filename().string();
            if (name.starts_with("20261209_081900") && !name.ends_with(".mp4"))
                std::filesystem::remove(file.path());
        }
        viewer.Activate("20261209_081900_EF");
        EXPECT_TRUE(viewer.WaitPlaying("20261209_081900_EF")) << test::ReadFileBytes(traceFile);
        viewer.Activate("20261209_081500_NF");  // with sidecars
        EXPECT_TRUE(viewer.WaitPlaying("20261209_081500_NF"));
        const std::string ordinary = test::ReadFileBytes(traceFile);
        EXPECT_EQ(ordinary.find("winmm"), std::string::npos) << ordinary;
        EXPECT_EQ(ordinary.find("file open failed"), std::string::npos) << ordinary;

        viewer.Activate("20261209_090000_NF");
        ASSERT_EQ(viewer.warnings().size(), 1u);
        EXPECT_NE(test::ReadFileBytes(traceFile).find("20261209_090000_NF cannot be played: "),
                  std::string::npos)
            << test::ReadFileBytes(traceFile);

        // Play next went on to the next front recording; the card is pulled while it plays.
        EXPECT_TRUE(viewer.WaitPlaying("20261209_123000_PF"));
        std::filesystem::remove_all(viewer.fixture.Volume("cardA"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return test::ReadFileBytes(traceFile).find(
                           "the card changed while 20261209_123000_PF was loaded: playback "
                           "stopped") != std::string::npos;
            },
            10000))
            << test::ReadFileBytes(traceFile);
    }
    TraceStart({}, "1.05");
}

}  // namespace
}  // namespace kx
