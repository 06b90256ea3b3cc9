// Play requests through the main view: every kind with recorders in place of the panels, the
// camera temperature, and the real file list skipping a recording that cannot be opened.
#include <gtest/gtest.h>

#include "app/PlayChange.h"
#include "library/FileEntry.h"
#include "library/RecordingName.h"
#include "mainwindow/MainWindowFixture.h"
#include "support/TempDir.h"
#include "ui/library/CFileListDlg.h"
#include "ui/library/CToolBarDlg.h"

namespace kx {
namespace {

using test::MainWindowFixture;
using Calls = std::vector<std::string>;

// The entry every play request of the table names.
const FileEntry& Listed() {
    // Built once, on first call, so each table row and each test refers to the same entry, named
    // like a front recording.
    static const FileEntry entry = [] {
        FileEntry e;
        e.name = "20240102_030405_NF";
        return e;
    }();
    return entry;
}

// One play request and its expected outcome. The first four booleans and mode set up the
// recorders. calls is the exact order of panel calls. busyAfter and waitLowered describe the play
// change afterwards. toolBarName is the expected tool bar text, where "old" means left as it was
// and "" means cleared. entryListed false makes FindListed return nullptr.
struct RoutingCase {
    const char* name;
    PlayRequest request;
    bool nextExists, openSucceeds, playing;
    int mode;
    Calls calls;
    bool busyAfter, waitLowered;
    const char* toolBarName;
    bool entryListed = true;
};

// Mode 1 stands for a closed player and mode 0 for a prepared one. For example, "ended, no next,
// closed" stops, clears the timeline and forgets the row, while the same request in mode 0 only
// toggles if playing. Only "ended, next starts" and "cannot open, next starts" leave the wait
// raised.
const RoutingCase kCases[] = {
    {"ended, next starts",
     PlayRequest::Next(),
     true,
     true,
     true,
     1,
     {"next:started"},
     true,
     false,
     "old"},
    {"ended, no next, closed",
     PlayRequest::Next(),
     false,
     true,
     true,
     1,
     {"next:none", "stop", "timeline:clear", "forget"},
     false,
     true,
     ""},
    {"ended, no next, prepared and playing",
     PlayRequest::Next(),
     false,
     true,
     true,
     0,
     {"next:none", "toggle"},
     false,
     true,
     "old"},
    {"ended, no next, prepared and paused",
     PlayRequest::Next(),
     false,
     true,
     false,
     0,
     {"next:none"},
     false,
     true,
     "old"},
    {"close",
     PlayRequest::Close(false),
     false,
     true,
     true,
     1,
     {"stop", "timeline:clear"},
     true,
     true,
     ""},
    {"close and forget the row",
     PlayRequest::Close(true),
     false,
     true,
     true,
     1,
     {"stop", "timeline:clear", "forget"},
     true,
     true,
     ""},
    {"pause while playing",
     PlayRequest::Pause(),
     false,
     true,
     true,
     1,
     {"toggle"},
     true,
     true,
     "old"},
    {"pause while paused", PlayRequest::Pause(), false, true, false, 1, {}, true, true, "old"},
    {"restart", PlayRequest::Restart(), false, true, true, 1, {"seek0"}, false, true, "old"},
    {"play from a time with the rear",
     PlayRequest::Play(Listed(), {true, 123456}),
     false,
     true,
     true,
     1,
     {"open:rear+123456"},
     true,
     true,
     "20240102_030405_NF"},
    {"cannot open, next starts",
     PlayRequest::Play(Listed(), {}),
     true,
     false,
     true,
     1,
     {"open:0", "next:started"},
     true,
     false,
     "20240102_030405_NF"},
    {"cannot open, no next",
     PlayRequest::Play(Listed(), {}),
     false,
     false,
     true,
     1,
     {"open:0", "next:none", "stop", "timeline:clear", "forget"},
     false,
     true,
     ""},
    {"the row went away while the request waited",
     PlayRequest::Play(Listed(), {}),
     true,
     true,
     true,
     1,
     {},
     false,
     true,
     "old",
     false},
};

TEST(PlayRoutingTest, EveryPlayRequestCaseReachesThePanelsAsItShould) {
    MainWindowFixture fixture;
    fixture.UsePanelRecorders();
    CMainView& view = fixture.View();
    for (const RoutingCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Every recorder field is reset from the case, so nothing from the previous case decides
        // this one.
        fixture.panels.calls.clear();
        fixture.panels.nextExists = c.nextExists;
        fixture.panels.openSucceeds = c.openSucceeds;
        fixture.panels.playing = c.playing;
        fixture.panels.mode = c.mode;
        fixture.panels.entryListed = c.entryListed;
        // A known file name and a zero temperature, so the checks below can tell whether the
        // request changed or cleared them.
        view.toolBar()->SetFileName(QStringLiteral("old"));
        view.toolBar()->SetTemperature(0);
        // Busy is set and a wait is raised before each request, so the case can observe whether it
        // cleared busy and lowered the wait by exactly one.
        ViewerPlayChange().SetBusy(true);
        ViewerPlayChange().RaiseWait();
        int waitBefore = ViewerPlayChange().waitCount();

        // Post delivers the request and then runs Process, so every effect has happened before the
        // checks.
        fixture.Post(&view, c.request);

        EXPECT_EQ(fixture.panels.calls, c.calls);
        EXPECT_EQ(ViewerPlayChange().busy(), c.busyAfter);
        // For example, "close" expects the count to end one below waitBefore, while "ended, next
        // starts" expects it unchanged because the next recording keeps the change open.
        EXPECT_EQ(ViewerPlayChange().waitCount(), waitBefore - (c.waitLowered ? 1 : 0));
        EXPECT_EQ(view.toolBar()->fileName(), QString::fromLatin1(c.toolBarName));
        // No play request touches the temperature.
        EXPECT_EQ(view.toolBar()->temperature(), 0);
        while (ViewerPlayChange().waitCount() > 0) ViewerPlayChange().LowerWait();
        // Any raised wait is drained on the line above, so each case starts from a count of zero.
        MainWindowFixture::Process();
    }
}

TEST(PlayRoutingTest, TheCameraTemperatureReachesTheToolBarAndLeavesPlaybackAlone) {
    MainWindowFixture fixture;
    fixture.UsePanelRecorders();
    CMainView& view = fixture.View();
    view.toolBar()->SetFileName(QStringLiteral("old"));
    view.toolBar()->SetTemperature(0);
    ViewerPlayChange().SetBusy(true);
    ViewerPlayChange().RaiseWait();
    const int waitBefore = ViewerPlayChange().waitCount();

    // The temperature message should only update the tool bar: it makes no panel call, keeps busy,
    // keeps the wait count and keeps the file name.
    fixture.Post(&view, Msg::CameraTemperature, 37, 0);
    EXPECT_EQ(view.toolBar()->temperature(), 37);
    EXPECT_TRUE(fixture.panels.calls.empty());
    EXPECT_TRUE(ViewerPlayChange().busy());
    EXPECT_EQ(ViewerPlayChange().waitCount(), waitBefore);
    EXPECT_EQ(view.toolBar()->fileName(), QStringLiteral("old"));
    // The "no value" temperature leaves the text as it was.
    fixture.Post(&view, Msg::CameraTemperature, kTemperatureNone, 0);
    // Still 37 after kTemperatureNone.
    EXPECT_EQ(view.toolBar()->temperature(), 37);
    while (ViewerPlayChange().waitCount() > 0) ViewerPlayChange().LowerWait();
    // Clears what this test raised so later tests start from an idle play change.
    ViewerPlayChange().SetBusy(false);
}

TEST(PlayRoutingTest, ARecordingThatCannotBeOpenedIsSkippedForTheNextOfItsCamera) {
    MainWindowFixture fixture({"cardA"});
    // Two minutes with front and rear files, then a third minute with only an EF front file. The
    // files are empty, since the list looks only at names.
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
        bool Open(const FileEntry& entry, PlayOptions) override {
            opened.push_back(entry.name);
            // Refuses only the first recording it is asked to open and accepts every later one.
            return opened.size() > 1;
        }
    } player;
    // The real file list, the refusing player and the fixture's recorders standing in as the
    // timeline.
    view.SetPorts(&listPort, &player, &fixture.panels);

    int oldestFront = -1;
    for (std::size_t row = 0; row < list->Rows().size(); ++row)
        if (list->Rows()[row]->name == "20240102_100000_NF") oldestFront = static_cast<int>(row);
    ASSERT_GE(oldestFront, 0);
    // Busy is cleared first, so the activation starts from an idle play change.
    ViewerPlayChange().SetBusy(false);
    list->ActivateRow(oldestFront);
    MainWindowFixture::Process();
    // The refused 100000_NF is skipped for 100100_NF, the next front recording of the same camera.
    // The NR rear files are never opened.
    EXPECT_EQ(player.opened,
              (std::vector<std::string>{"20240102_100000_NF", "20240102_100100_NF"}));
    EXPECT_EQ(view.toolBar()->fileName(), QStringLiteral("20240102_100100_NF"));

    // The end of that one continues with the next front recording, then ends.
    fixture.Post(&view, PlayRequest::Next());
    // The EF recording counts as the next front one after 100100_NF.
    EXPECT_EQ(player.opened.back(), "20240102_100200_EF");
    player.calls.clear();
    fixture.Post(&view, PlayRequest::Next());
    // With no recording left, the player only sees stop. The timeline clear goes to
    // fixture.panels, not the player, and the tool bar empties.
    EXPECT_EQ(player.calls, (std::vector<std::string>{"stop"}));
    EXPECT_EQ(view.toolBar()->fileName(), QString());
    EXPECT_FALSE(ViewerPlayChange().busy());
    EXPECT_EQ(ViewerPlayChange().waitCount(), 0);
}

// The viewer's file list and main view over a card, with a player that records what it opens.
class ListedPlayback {
  public:
    // Keeps the address of each entry it is given, so a test can check that the list's own entry
    // was passed rather than a copy.
    struct Player : test::RecordingPanels {
        std::vector<const FileEntry*> entries;
        std::vector<PlayOptions> options;
        bool Open(const FileEntry& entry, PlayOptions how) override {
            entries.push_back(&entry);
            options.push_back(how);
            return true;
        }
    };

    // The files and the card identity must exist before StartUp, because the start-up card search
    // is what fills the list.
    explicit ListedPlayback(const std::vector<std::string>& files) : fixture({"cardA"}) {
        test::CreateEmptyFiles(record(), files);
        test::MakeCameraCard(fixture.Volume("cardA"));
        fixture.StartUp();
        list = dynamic_cast<CFileListDlg*>(fixture.View().fileListPanel());
        FileListPort& listPort = fixture.View().fileListPort();
        fixture.View().SetPorts(&listPort, &player, &fixture.panels);
        // Busy is cleared so the first PlayRow or ActivateRow starts from an idle play change.
        ViewerPlayChange().SetBusy(false);
    }
    std::filesystem::path record() const { return fixture.Volume("cardA") / "KX-TMQ4" / "Record"; }
    int RowOf(const std::string& name) const {
        for (std::size_t row = 0; row < list->Rows().size(); ++row)
            if (list->Rows()[row]->name == name) return static_cast<int>(row);
        return -1;
    }

    MainWindowFixture fixture;
    CFileListDlg* list = nullptr;
    Player player;
};

TEST(PlayRoutingTest, ATimelineChoiceOpensTheListedEntryWithItsRearAndStartTime) {
    ListedPlayback playback({"20240102_100000_NF.mp4", "20240102_100000_NR.mp4"});
    ASSERT_NE(playback.list, nullptr);
    const int front = playback.RowOf("20240102_100000_NF");
    ASSERT_GE(front, 0);
    // The start time goes through unchanged into PlayOptions.startTime.
    playback.list->PlayRow(front, 100130);
    MainWindowFixture::Process();
    ASSERT_EQ(playback.player.entries.size(), 1u);
    // The listed entry itself, not the request's copy: the player writes the measured duration
    // back into it.
    EXPECT_EQ(playback.player.entries[0], playback.list->Rows()[front]);
    // The rear flag is set, and the matching NR file is listed beside the front one.
    EXPECT_EQ(playback.player.options[0], (PlayOptions{true, 100130}));
    EXPECT_EQ(playback.fixture.View().toolBar()->fileName(), QStringLiteral("20240102_100000_NF"));
}

// The tool bar names a playing AVI recording as the list does, not by its raw file name.
TEST(PlayRoutingTest, TheToolBarNamesARecordingAsTheListShowsIt) {
    // An AVI name, whose displayed form is rewritten by DisplayName with its scheme.
    const std::string avi = "mot1abcdef20190414_101010_FXE";
    ListedPlayback playback({avi + ".avi", "20240102_100000_NF.mp4"});
    ASSERT_NE(playback.list, nullptr);
    for (const std::string& name : {avi, std::string("20240102_100000_NF")}) {
        SCOPED_TRACE(name);
        const int row = playback.RowOf(name);
        ASSERT_GE(row, 0);
        const FileEntry& entry = *playback.list->Rows()[row];
        playback.list->PlayRow(row, 0);
        MainWindowFixture::Process();
        // The expected text comes from the entry's own name and scheme, so both the AVI and the
        // MP4 are checked against the list's form.
        EXPECT_EQ(playback.fixture.View().toolBar()->fileName(),
                  QString::fromStdString(DisplayName(entry.name, entry.scheme)));
        // Resets the play change between the two rows, so the second PlayRow is not blocked by the
        // first.
        ViewerPlayChange().SetBusy(false);
        while (ViewerPlayChange().waitCount() > 0) ViewerPlayChange().LowerWait();
    }
    // Makes sure the AVI case actually differs from its raw name, so the check above means
    // something.
    EXPECT_NE(DisplayName(avi, 1), avi) << "the list rewrites the AVI's name";
}

TEST(PlayRoutingTest, ARequestOutlivingItsRowPlaysOnlyWhatIsListedWhenItArrives) {
    ListedPlayback playback({"20240102_100000_NF.mp4", "20240102_100100_NF.mp4"});
    ASSERT_NE(playback.list, nullptr);
    // Rescanned while the request waits: the entry it was made from is freed, a new one of the
    // same file is listed.
    playback.list->ActivateRow(playback.RowOf("20240102_100000_NF"));
    // The scan runs before Process delivers the activation's request, so the entry the request was
    // made from no longer exists when it arrives.
    playback.list->Scan();
    MainWindowFixture::Process();
    // Exactly one open, of the freshly listed entry for the same name.
    ASSERT_EQ(playback.player.entries.size(), 1u);
    EXPECT_EQ(playback.player.entries[0],
              playback.list->Rows()[playback.RowOf("20240102_100000_NF")]);

    // Its file deleted and rescanned away: nothing plays, and the play change is over.
    playback.player.entries.clear();
    playback.list->ActivateRow(playback.RowOf("20240102_100100_NF"));
    // The file is gone before the rescan, so when the request arrives no listed entry matches it.
    std::filesystem::remove(playback.record() / "20240102_100100_NF.mp4");
    playback.list->Scan();
    MainWindowFixture::Process();
    // Nothing opens, yet the play change still ends: busy is cleared and the wait is lowered to
    // zero.
    EXPECT_TRUE(playback.player.entries.empty());
    EXPECT_FALSE(ViewerPlayChange().busy());
    EXPECT_EQ(ViewerPlayChange().waitCount(), 0);
}

}  // namespace
}  // namespace kx
