// Play requests (0x469) through the main view: every lParam case with recorders in place of the
// panels, and the real file list skipping a recording that cannot be opened.
#include <gtest/gtest.h>

#include "app/PlayChange.h"
#include "library/FileEntry.h"
#include "mainwindow/MainWindowFixture.h"
#include "support/TempDir.h"
#include "ui/library/CFileListDlg.h"
#include "ui/library/CToolBarDlg.h"

namespace kx {
namespace {

using test::MainWindowFixture;
using Calls = std::vector<std::string>;

struct RoutingCase {
    const char* name;
    std::intptr_t wParam;
    std::intptr_t lParam;  // kEntry: the fixture's entry
    bool nextExists, openSucceeds, playing;
    int mode;
    Calls calls;
    bool busyAfter, waitLowered;
    const char* toolBarName;
};

constexpr std::intptr_t kEntry = 1;

const RoutingCase kCases[] = {
    {"ended, next starts", 0, 0, true, true, true, 1, {"next:started"}, true, false, "old"},
    {"ended, no next, closed",
     0,
     0,
     false,
     true,
     true,
     1,
     {"next:none", "stop:0", "timeline:clear", "forget"},
     false,
     true,
     ""},
    {"ended, no next, prepared and playing",
     0,
     0,
     false,
     true,
     true,
     0,
     {"next:none", "toggle"},
     false,
     true,
     "old"},
    {"ended, no next, prepared and paused",
     0,
     0,
     false,
     true,
     false,
     0,
     {"next:none"},
     false,
     true,
     "old"},
    {"close", 0, -1, false, true, true, 1, {"stop:0", "timeline:clear"}, true, true, ""},
    {"close and forget the row",
     1,
     -1,
     false,
     true,
     true,
     1,
     {"stop:1", "timeline:clear", "forget"},
     true,
     true,
     ""},
    {"pause while playing", 0, -2, false, true, true, 1, {"toggle"}, true, true, "old"},
    {"pause while paused", 0, -2, false, true, false, 1, {}, true, true, "old"},
    {"temperature", 37, -99, false, true, true, 1, {}, true, false, "old"},
    {"restart", -1, kEntry, false, true, true, 1, {"seek0"}, false, true, "old"},
    {"play from a time with the rear",
     0x80000000 | 123456,
     kEntry,
     false,
     true,
     true,
     1,
     {"open:" + std::to_string(std::intptr_t{0x80000000 | 123456})},
     true,
     true,
     "20240102_030405_NF"},
    {"cannot open, next starts",
     0,
     kEntry,
     true,
     false,
     true,
     1,
     {"open:0", "next:started"},
     true,
     false,
     "20240102_030405_NF"},
    {"cannot open, no next",
     0,
     kEntry,
     false,
     false,
     true,
     1,
     {"open:0", "next:none"},
     false,
     true,
     "20240102_030405_NF"},
};

TEST(PlayRoutingTest, EveryPlayRequestCaseReachesThePanelsAsItShould) {
    MainWindowFixture fixture;
    fixture.UsePanelRecorders();
    CMainView& view = fixture.View();
    FileEntry entry;
    entry.name = "20240102_030405_NF";
    for (const RoutingCase& c : kCases) {
        SCOPED_TRACE(c.name);
        fixture.panels.calls.clear();
        fixture.panels.nextExists = c.nextExists;
        fixture.panels.openSucceeds = c.openSucceeds;
        fixture.panels.playing = c.playing;
        fixture.panels.mode = c.mode;
        view.toolBar()->SetFileName(QStringLiteral("old"));
        view.toolBar()->SetTemperature(0);
        ViewerPlayChange().SetBusy(true);
        ViewerPlayChange().RaiseWait();
        int waitBefore = ViewerPlayChange().waitCount();

        std::intptr_t lParam =
            c.lParam == kEntry ? reinterpret_cast<std::intptr_t>(&entry) : c.lParam;
        fixture.Post(&view, Msg::PlayRequest, c.wParam, lParam);

        EXPECT_EQ(fixture.panels.calls, c.calls);
        EXPECT_EQ(ViewerPlayChange().busy(), c.busyAfter);
        EXPECT_EQ(ViewerPlayChange().waitCount(), waitBefore - (c.waitLowered ? 1 : 0));
        EXPECT_EQ(view.toolBar()->fileName(), QString::fromLatin1(c.toolBarName));
        EXPECT_EQ(view.toolBar()->temperature(), c.lParam == -99 ? 37 : 0);
        while (ViewerPlayChange().waitCount() > 0) ViewerPlayChange().LowerWait();
        MainWindowFixture::Process();
    }
    // -99 with the "no value" temperature leaves the text as it was.
    fixture.Post(&view, Msg::PlayRequest, -99, -99);
    EXPECT_EQ(view.toolBar()->temperature(), 0);
}

TEST(PlayRoutingTest, ARecordingThatCannotBeOpenedIsSkippedForTheNextOfItsCamera) {
    MainWindowFixture fixture({"cardA"});
    test::CreateEmptyFiles(
        fixture.Volume("cardA") / "KX-TMQ4" / "Record",
        {"20240102_100000_NF.mp4", "20240102_100000_NR.mp4", "20240102_100100_NF.mp4",
         "20240102_100100_NR.mp4", "20240102_100200_EF.mp4"});
    test::MakeCameraCard(fixture.Volume("cardA"));
    fixture.StartUp();
    CMainView& view = fixture.View();
    auto* list = dynamic_cast<CFileListDlg*>(view.fileListPanel());
    ASSERT_NE(list, nullptr);
    FileListPort& listPort = view.fileListPort();
    // The file list is real; the player records and refuses the first recording.
    struct RefusingPlayer : test::RecordingPanels {
        std::vector<std::string> opened;
        bool Open(const FileEntry& entry, std::intptr_t) override {
            opened.push_back(entry.name);
            return opened.size() > 1;
        }
    } player;
    view.SetPorts(&listPort, &player, &fixture.panels);

    int oldestFront = -1;
    for (std::size_t row = 0; row < list->Rows().size(); ++row)
        if (list->Rows()[row]->name == "20240102_100000_NF") oldestFront = static_cast<int>(row);
    ASSERT_GE(oldestFront, 0);
    ViewerPlayChange().SetBusy(false);
    list->ActivateRow(oldestFront);
    MainWindowFixture::Process();
    EXPECT_EQ(player.opened,
              (std::vector<std::string>{"20240102_100000_NF", "20240102_100100_NF"}));
    EXPECT_EQ(view.toolBar()->fileName(), QStringLiteral("20240102_100100_NF"));

    // The end of that one continues with the next front recording, then ends.
    fixture.Post(&view, Msg::PlayRequest, 0, 0);
    EXPECT_EQ(player.opened.back(), "20240102_100200_EF");
    player.calls.clear();
    fixture.Post(&view, Msg::PlayRequest, 0, 0);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"stop:0"}));
    EXPECT_EQ(view.toolBar()->fileName(), QString());
    EXPECT_FALSE(ViewerPlayChange().busy());
    EXPECT_EQ(ViewerPlayChange().waitCount(), 0);
}

}  // namespace
}  // namespace kx
