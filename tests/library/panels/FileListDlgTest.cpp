// The file list panel as a real widget offscreen: scan, filters and the date filter with the
// total, play requests with or without the rear partner, double-click restart, Play next, check
// boxes and the job buttons, the context menu, the folder button, accessibility and layout.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "base/LanguageTable.h"
#include "library/RecordingName.h"
#include "library/panels/FileListFixture.h"
#include "platform/qt/InterfaceFonts.h"
#include "ui/library/CFileListDlg.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnListCtrl.h"
#include "ui/skin/CKvnMenu.h"
#include "ui/skin/CKvnToolTip.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinIndex.h"

namespace kx {
namespace {

using test::FileListFixture;
using test::Process;
using test::Tip;
using Names = std::vector<std::string>;

// Scheme 1: chars 10-17 the date, 19-24 the time; "mot" makes it an event, the fourth
// character 1 plays the rear as well, F three places from the end is the front camera.
const char* const kAvi = "mot1abcdef20190414_101010_FXE";

// 11 files but 8 rows. The month-13 and 1970 names are rejected by the name parser, and N.gps is a
// sidecar, not a recording. Rows are named by file stem, without the extension.
const Names kCard = {"20190412_153010_NR.mp4",  "20190412_153010_NF.mp4", "20190412_153010_N.gps",
                     "20190412_160000_EF.mp4",  "20190412_160000_ER.mp4", "20190413_080000_PF.mp4",
                     "20190413_090000_ML.mp4",  "20190411_120000_NF.mp4",
                     "20191311_120000_NF.mp4",  // month 13: not listed
                     "19700101_120000_NF.mp4",  // before 1971: not listed
                     std::string(kAvi) + ".avi"};
// Rows run newest first by date and time. At equal times the front file comes before the rear, as
// in EF before ER and NF before NR. kAvi dates from 20190414 and so leads.
const Names kAllRows = {kAvi,
                        "20190413_090000_ML",
                        "20190413_080000_PF",
                        "20190412_160000_EF",
                        "20190412_160000_ER",
                        "20190412_153010_NF",
                        "20190412_153010_NR",
                        "20190411_120000_NF"};

// Keeps every name of all that is not in gone, preserving all's order. The lists are small, so the
// linear search per name is enough.
Names Without(const Names& all, const Names& gone) {
    Names kept;
    for (const std::string& name : all)
        if (std::find(gone.begin(), gone.end(), name) == gone.end()) kept.push_back(name);
    return kept;
}

// Filters and the date filter only change the visible rows. The header keeps counting all 8
// recordings found in the folder.
TEST(FileListDlgTest, FiltersAndTheDateFilterChooseTheRowsWhileTheTotalCountsTheFolder) {
    FileListFixture fixture(kCard);
    CFileListDlg& list = fixture.List();
    EXPECT_EQ(list.HeaderText(), QStringLiteral("Total ( 8 )"));
    EXPECT_EQ(list.listCtrl()->Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Total ( 8 )"));
    EXPECT_EQ(fixture.RowNames(), kAllRows);
    // Rows show the display name with the icon kind code + 2; scheme 1 reads like scheme 0.
    EXPECT_EQ(list.listCtrl()->GetItemText(0, 0), QStringLiteral("20190414_101010_EF"));
    // The icon is the kind code plus 2: ML has kind code 54 and gets icon 56, ER has kind code 5
    // and gets icon 7.
    EXPECT_EQ(list.listCtrl()->Model()->Icon(fixture.RowOf("20190413_090000_ML")), 54 + 2);
    EXPECT_EQ(list.listCtrl()->Model()->Icon(fixture.RowOf("20190412_160000_ER")), 5 + 2);
    // RecordingDates may list a day once per recording. std::unique removes only adjacent repeats,
    // so the expected result also requires the days to come back in ascending order.
    std::vector<std::int32_t> days = list.RecordingDates();
    days.erase(std::unique(days.begin(), days.end()), days.end());
    EXPECT_EQ(days, (std::vector<std::int32_t>{20190411, 20190412, 20190413, 20190414}));
    // The timeline starts at the top row's day, 20190414, the newest.
    EXPECT_EQ(fixture.timeline.firstDate, 20190414);
    EXPECT_TRUE(fixture.timeline.lastReset);

    // filter is the index of the button clicked off, or -1 for none. date is a day to filter by,
    // or 0 for none. gone holds the rows expected to disappear.
    struct Case {
        const char* name;
        int filter;  // turned off
        std::int32_t date;
        Names gone;
    };
    // Indices 3 and 4 are the event and parking buttons, following the front, rear, normal, event,
    // parking order checked in the accessibility test. ML is a manual recording, so event-off
    // leaves it.
    const Case cases[] = {
        {"rear off: rear files go, camera L stays",
         kFilterRear,
         0,
         {"20190412_160000_ER", "20190412_153010_NR"}},
        {"front off: camera L stays",
         kFilterFront,
         0,
         {kAvi, "20190413_080000_PF", "20190412_160000_EF", "20190412_153010_NF",
          "20190411_120000_NF"}},
        {"event off", 3, 0, {kAvi, "20190412_160000_EF", "20190412_160000_ER"}},
        {"parking off", 4, 0, {"20190413_080000_PF"}},
        {"one day",
         -1,
         20190412,
         {kAvi, "20190413_090000_ML", "20190413_080000_PF", "20190411_120000_NF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int mapsBefore = fixture.timeline.calls;
        // A real click turns the filter off. The second click below turns it back on and the date
        // filter is reset to 0, so each case starts from the full list.
        if (c.filter >= 0) list.filterButton(c.filter)->click();  // a real click
        list.SetDateFilter(c.date);
        EXPECT_EQ(fixture.RowNames(), Without(kAllRows, c.gone));
        EXPECT_EQ(list.HeaderText(), QStringLiteral("Total ( 8 )"));
        // Every filter change must rebuild the timeline's day map.
        EXPECT_GT(fixture.timeline.calls, mapsBefore);
        ASSERT_NE(list.dayMap(), nullptr);
        // The rebuilt map must begin at the first visible row's day.
        EXPECT_EQ(list.dayMap()->head()->date, list.Rows()[0]->date);
        if (c.filter >= 0) list.filterButton(c.filter)->click();
        list.SetDateFilter(0);
        EXPECT_EQ(fixture.RowNames(), kAllRows);
    }
    // The manual filter has no visible button, yet it stays on, so manual recordings such as ML
    // cannot be hidden by the user.
    EXPECT_FALSE(list.filterButton(kFilterManual)->isVisible());
    EXPECT_TRUE(list.FilterOn(kFilterManual));

    // A folder that is gone (a card pulled) lists nothing.
    fixture.settings.SetRecordFolder(fixture.dir / "gone");
    list.Scan();
    EXPECT_TRUE(list.Rows().empty());
    EXPECT_EQ(list.HeaderText(), QStringLiteral("Total ( 0 )"));
    EXPECT_TRUE(list.RecordingDates().empty());
}

// A play request asks for the rear only when the inset picture is on, the rear filter is on and
// the partner row is listed. kAvi asks for it through its fourth character 1. playingCamera is 'N'
// for camera L and for scheme 1.
TEST(FileListDlgTest, PlayRequestsAskForTheRearOnlyForAListedPartner) {
    // name labels the trace. pip is the inset-picture setting, filterOff a filter turned off or
    // -1, row the row played, withRear the expected rear flag and camera the expected playing
    // camera.
    struct Case {
        const char* name;
        bool pip;
        int filterOff;
        const char* row;
        bool withRear;
        char camera;
    };
    const Case cases[] = {
        {"front with its rear below", true, -1, "20190412_153010_NF", true, 'F'},
        {"rear with its front above", true, -1, "20190412_153010_NR", true, 'R'},
        {"rear filter off", true, kFilterRear, "20190412_153010_NF", false, 'F'},
        {"inset picture off", false, -1, "20190412_153010_NF", false, 'F'},
        {"front without a partner", true, -1, "20190413_080000_PF", false, 'F'},
        {"camera L", true, -1, "20190413_090000_ML", false, 'N'},
        {"scheme 1 with 1 as fourth character", true, -1, kAvi, true, 'N'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileListFixture fixture(kCard);
        // video_pip is written as 0 and the settings are loaded again. The record folder is then
        // set once more, so the list still scans the fixture's card.
        if (!c.pip) {
            fixture.settings.WriteInt("video_pip", 0);
            fixture.settings.Load(
                {fixture.dir / "documents", fixture.dir / "videos", test::BinDir()}, "1.05", 1);
            fixture.settings.SetRecordFolder(fixture.record());
        }
        CFileListDlg& list = fixture.List();
        // The filter is turned off before playback, so the rear partner is no longer among the
        // rows.
        if (c.filterOff >= 0) list.SetFilter(c.filterOff, false);
        int row = fixture.RowOf(c.row);
        ASSERT_GE(row, 0);
        list.ActivateRow(row);
        Process();
        ASSERT_EQ(fixture.view.requests.size(), 1u);
        const PlayRequest& request = fixture.view.requests[0];
        EXPECT_EQ(request.kind, PlayRequest::Kind::Play);
        EXPECT_EQ(request.entry.name, list.Rows()[row]->name);
        EXPECT_EQ(request.options, (PlayOptions{c.withRear, 0}));
        EXPECT_EQ(list.playingCamera(), c.camera);
        EXPECT_EQ(list.playingRow(), row);
        EXPECT_EQ(list.listCtrl()->MarkedRow(), row);
        // The playing hour's minutes are worked out for the timeline.
        const FileEntry& entry = *list.Rows()[row];
        // The hour slot is time / 10000, so 153010 gives hour 15. Playing must fill that hour's
        // minute data for the timeline.
        const HourEntry* hour = list.dayMap()->Find(entry.date)->hours[entry.time / 10000].get();
        ASSERT_NE(hour, nullptr);
        EXPECT_EQ(hour->minutesFilled, 1);
    }
}

// Centre of a row's first cell in viewport coordinates, where the mouse helpers below click.
QPoint RowCentre(CFileListDlg& list, int row) {
    return list.listCtrl()->visualRect(list.listCtrl()->Model()->index(row, 0)).center();
}

TEST(FileListDlgTest, DoubleClickPlaysOnceWhileBusyAndRestartsThePlayingRow) {
    FileListFixture fixture(kCard);
    CFileListDlg& list = fixture.List();
    QWidget* viewport = list.listCtrl()->viewport();
    const int row = fixture.RowOf("20190413_080000_PF");

    // PF has no partner, so the request carries default options. The list then marks itself busy
    // and waits once.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, RowCentre(list, row));
    Process();
    ASSERT_EQ(fixture.view.requests.size(), 1u);
    EXPECT_EQ(fixture.view.requests[0].options, PlayOptions{});
    EXPECT_TRUE(fixture.flags.busyFlag);
    EXPECT_EQ(fixture.flags.waits, 1);

    // Busy: ignored. On the check box: never a play request.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, RowCentre(list, row));
    fixture.flags.busyFlag = false;
    QTest::mouseDClick(viewport, Qt::LeftButton, {},
                       list.listCtrl()->CheckBoxRect(row + 1).center());
    Process();
    EXPECT_EQ(fixture.view.requests.size(), 1u);

    // With busy cleared, double-clicking the row that is already playing sends a Restart instead
    // of a new Play.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, RowCentre(list, row));
    Process();
    ASSERT_EQ(fixture.view.requests.size(), 2u);
    EXPECT_EQ(fixture.view.requests[1].kind, PlayRequest::Kind::Restart);

    // Enter plays the selected row.
    fixture.flags.busyFlag = false;
    list.listCtrl()->SetSelectedRow(0);
    // Return plays the selected row, here the top row.
    QTest::keyClick(list.listCtrl(), Qt::Key_Return);
    Process();
    ASSERT_EQ(fixture.view.requests.size(), 3u);
    EXPECT_EQ(fixture.view.requests[2].entry.name, list.Rows()[0]->name);
}

// PlayNext moves up toward newer rows and takes the first one with the playing row's camera
// letter. It returns false when nothing plays or no newer match exists.
TEST(FileListDlgTest, PlayNextFollowsTheCameraTowardsTheNewestAndStopsThere) {
    FileListFixture fixture(kCard);
    CFileListDlg& list = fixture.List();
    EXPECT_FALSE(list.PlayNext());  // nothing plays

    list.ActivateRow(fixture.RowOf("20190411_120000_NF"));
    Process();
    // Front files only, newer each time; camera L, the rear files and the scheme-1 name (its
    // last letter is E) are passed over.
    for (const char* expected :
         {"20190412_153010_NF", "20190412_160000_EF", "20190413_080000_PF"}) {
        SCOPED_TRACE(expected);
        fixture.view.requests.clear();
        ASSERT_TRUE(list.PlayNext());
        Process();
        ASSERT_EQ(fixture.view.requests.size(), 1u);
        EXPECT_EQ(fixture.view.requests[0].entry.name, expected);
        EXPECT_EQ(list.Rows()[list.playingRow()]->name, expected);
    }
    // The newest recording: there is no next one.
    EXPECT_FALSE(list.PlayNext());

    // Camera L plays as N: any newer row follows.
    list.ForgetPlayingRow();
    fixture.flags.busyFlag = false;
    list.ActivateRow(fixture.RowOf("20190413_090000_ML"));
    // ML counts as camera N, so any newer row qualifies. Row 0, kAvi, is the only row above it.
    ASSERT_TRUE(list.PlayNext());
    EXPECT_EQ(list.playingRow(), 0);
}

// Copy and Delete are enabled while at least one box is checked. Mouse clicks and Space both
// toggle, and refilling the list clears every check.
TEST(FileListDlgTest, CheckBoxesEnableCopyAndDeleteExactlyWhileARowIsChecked) {
    FileListFixture fixture(kCard);
    CFileListDlg& list = fixture.List();
    CKvnListCtrl* rows = list.listCtrl();
    EXPECT_FALSE(list.copyButton()->isEnabled());
    EXPECT_FALSE(list.deleteButton()->isEnabled());

    // Clicking row 2's check box checks it and enables both buttons.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->CheckBoxRect(2).center());
    Process();
    EXPECT_TRUE(rows->GetCheck(2));
    EXPECT_TRUE(list.copyButton()->isEnabled());
    EXPECT_TRUE(list.deleteButton()->isEnabled());

    // Space toggles the selected row's box; unchecking the last one disables both.
    rows->setFocus();
    rows->SetSelectedRow(4);
    QTest::keyClick(rows, Qt::Key_Space);
    Process();
    EXPECT_TRUE(rows->GetCheck(4));
    // Row 2 is unchecked again, but row 4 (checked by Space) keeps the buttons enabled. The next
    // Space unchecks row 4, the last check, which disables them.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->CheckBoxRect(2).center());
    Process();
    EXPECT_TRUE(list.copyButton()->isEnabled());
    QTest::keyClick(rows, Qt::Key_Space);
    Process();
    EXPECT_FALSE(list.copyButton()->isEnabled());
    EXPECT_FALSE(list.deleteButton()->isEnabled());

    // A refill drops the checks.
    fixture.Check({"20190411_120000_NF"});
    EXPECT_TRUE(list.deleteButton()->isEnabled());
    // Changing a filter refills the rows, which drops the check and disables Delete.
    list.SetFilter(kFilterRear, false);
    EXPECT_FALSE(list.deleteButton()->isEnabled());
}

// The context menu's first item emits exportRequested for the clicked row. Hovering shows the full
// file name for scheme-1 rows or for repaired rows, and otherwise no tool tip.
TEST(FileListDlgTest, ContextMenuExportsAndTheHoverShowsScheme1FileNames) {
    FileListFixture fixture(kCard);
    CFileListDlg& list = fixture.List();
    CKvnListCtrl* rows = list.listCtrl();
    QSignalSpy exports(&list, &CFileListDlg::exportRequested);

    // A right-click opens the menu on the row; its first item asks for the export.
    QTest::mouseClick(rows->viewport(), Qt::RightButton, {}, RowCentre(list, 2));
    ASSERT_TRUE(list.contextMenu()->isVisible());
    EXPECT_EQ(list.contextMenu()->Item(0)->text(), Tip("export"));
    EXPECT_EQ(list.contextMenu()->Item(1)->text(), Tip("copy_to"));
    EXPECT_EQ(list.contextMenu()->Item(2)->text(), Tip("delete"));
    // Clicking the export item must emit one signal that carries row 2's entry pointer.
    list.contextMenu()->ClickItem(0, false);
    Process();
    ASSERT_EQ(exports.count(), 1);
    EXPECT_EQ(exports[0][0].value<FileEntry*>(), list.Rows()[2]);

    // Row 0 is kAvi, whose shown name differs from its file name, so the tool tip gives the real
    // name with ".avi".
    rows->SetHotRow(0);
    Process();
    EXPECT_TRUE(list.rowToolTip()->isVisible());
    EXPECT_EQ(list.rowToolTip()->Text(), QStringLiteral("mot1abcdef20190414_101010_FXE.avi"));
    // A scheme-0 row shows its own name, so no tool tip appears.
    rows->SetHotRow(1);  // a scheme-0 row
    Process();
    EXPECT_FALSE(list.rowToolTip()->isVisible());
    // A recording the player repaired says so, whatever its scheme (the panel speaks Japanese).
    list.Rows()[1]->repaired = true;
    // The hot row is moved away and back, so the hover is re-evaluated after the repaired flag
    // changed.
    rows->SetHotRow(0);
    rows->SetHotRow(1);
    Process();
    EXPECT_TRUE(list.rowToolTip()->isVisible());
    // A repaired row adds a second line in Japanese after its file name.
    EXPECT_EQ(list.rowToolTip()->Text(),
              QString::fromStdString(list.Rows()[1]->FileName()) +
                  QStringLiteral("\n開いたときに修復しました（録画が途中で切れていました）。"));
    rows->SetHotRow(0);
    // Leaving all rows with hot row -1 hides the tool tip.
    rows->SetHotRow(-1);
    Process();
    EXPECT_FALSE(list.rowToolTip()->isVisible());
}

TEST(FileListDlgTest, FolderButtonScansTheChosenFolderAndRemembersIt) {
    FileListFixture fixture(kCard);
    CFileListDlg& list = fixture.List();
    list.SetDateFilter(20190412);
    const std::filesystem::path other = fixture.dir / "other";
    std::filesystem::create_directories(other);
    test::WriteFileBytes(other / "20200101_101010_NF.mp4", "x");

    // With no folder chosen, the picker comes back cancelled. The record folder and the date
    // filter must stay unchanged.
    list.folderButton()->click();  // Cancel
    EXPECT_EQ(fixture.settings.recordFolder(), fixture.record());
    EXPECT_EQ(list.dateFilter(), 20190412);

    fixture.chosenFolder = other;
    QSignalSpy dates(&list, &CFileListDlg::recordingDatesChanged);
    // Choosing a folder starts the picker at the current record folder, stores the choice as
    // "filepath", clears the date filter and rescans it. This sends one recordingDatesChanged.
    list.folderButton()->click();
    EXPECT_EQ(fixture.pickerStarts.back(), fixture.record());
    EXPECT_EQ(fixture.settings.recordFolder(), other);
    EXPECT_EQ(fixture.settings.ReadString("filepath", ""), other.string());
    EXPECT_EQ(list.dateFilter(), 0);
    EXPECT_EQ(fixture.RowNames(), (Names{"20200101_101010_NF"}));
    EXPECT_EQ(list.HeaderText(), QStringLiteral("Total ( 1 )"));
    EXPECT_EQ(dates.count(), 1);
    EXPECT_EQ(list.accessibleDescription(), QString::fromStdString(other.string()));
}

// Without a card the record folder falls back to the user's video folder with "Videos"
// appended, which need not exist: the path box then says that no card is inserted rather than
// naming a folder nothing is read from. A folder that exists is named, in either case.
TEST(FileListDlgTest, ThePathBoxSaysNoCardIsInsertedWhenTheFolderDoesNotExist) {
    // The fallback folder must not exist yet, and the record folder is set before the panel is
    // built, so the first scan already sees it missing.
    FileListFixture fixture(kCard);
    const std::filesystem::path fallback = fixture.settings.defaultVideoFolder();
    ASSERT_FALSE(std::filesystem::exists(fallback));
    fixture.settings.SetRecordFolder(fallback);
    CFileListDlg& list = fixture.List();
    EXPECT_EQ(list.accessibleDescription(), Tip("no_sd_card"));
    EXPECT_EQ(list.totalCount(), 0);
    if (qEnvironmentVariableIsSet("KX_SHOT_DIR"))
        list.grab().save(qEnvironmentVariable("KX_SHOT_DIR") +
                         QStringLiteral("/CFileListDlg-no-card.png"));

    // Once the folder exists, a rescan shows its path in place of the no-card text.
    std::filesystem::create_directories(fallback);
    list.Scan();
    EXPECT_EQ(list.accessibleDescription(), QString::fromStdString(fallback.string()));
}

// The accessible table is named after the header. Its children include the header and one
// checkable item per row with its check state. The filter buttons are check boxes named by their
// tool tips.
TEST(FileListDlgTest, AssistiveTechnologyReadsRowsHeaderAndButtons) {
    FileListFixture fixture(kCard);
    CFileListDlg& list = fixture.List();
    fixture.Check({"20190413_080000_PF"});
    EXPECT_EQ(list.accessibleName(), QStringLiteral("CFileListDlg"));

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list.listCtrl());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("Total ( 8 )"));
    bool headerFound = false, checkedRowFound = false, plainRowFound = false;
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface* child = table->child(i);
        if (!child) continue;
        const QString name = child->text(QAccessible::Name);
        // Children without an interface are skipped. The header and rows are matched by their
        // accessible names.
        if (name == QStringLiteral("Total ( 8 )")) headerFound = true;
        if (name == QStringLiteral("20190413_080000_PF"))
            checkedRowFound = child->state().checkable && child->state().checked;
        if (name == QStringLiteral("20190412_160000_EF"))
            plainRowFound = child->state().checkable && !child->state().checked;
    }
    EXPECT_TRUE(headerFound);
    EXPECT_TRUE(checkedRowFound);
    EXPECT_TRUE(plainRowFound);

    // Filter buttons: toggles named by their tool tips, reporting their state.
    const char* const filterNames[] = {"front", "rear", "w_normal", "w_event", "w_parking"};
    list.SetFilter(kFilterRear, false);
    for (int i = 0; i < 5; ++i) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(list.filterButton(i));
        EXPECT_EQ(button->text(QAccessible::Name), Tip(filterNames[i]));
        EXPECT_EQ(button->role(), QAccessible::CheckBox);
        // Only the rear filter was turned off, so it alone must report unchecked.
        EXPECT_EQ(button->state().checked, i != kFilterRear);
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(list.copyButton())->text(QAccessible::Name),
              Tip("copy_to"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(list.deleteButton())->text(QAccessible::Name),
              Tip("delete"));
    EXPECT_FALSE(list.folderButton()->accessibleName().isEmpty());
}

// Margins are fixed pixels while bar and button heights scale. At scale 1 the path box runs from
// (3, 29) to (w - 22, 51), and the list starts at y 54 with height h - 81.
TEST(FileListDlgTest, LayoutFollowsThePanelSizeAtBothScales) {
    for (int s : {1, 2}) {
        SCOPED_TRACE(s);
        skin::SetSkinScale(s);
        ViewerFonts().Select(ViewerLanguage().name(), s);
        FileListFixture fixture(kCard, s);
        CFileListDlg& list = fixture.List();
        const int w = list.width(), h = list.height();
        EXPECT_EQ(list.PathBox(),
                  QRect(QPoint(3, 23 * s + 6), QPoint(w - 18 * s - 4, 41 * s + 10)));
        EXPECT_EQ(list.listCtrl()->geometry(),
                  QRect(3, 41 * s + 13, w - 6, h - 41 * s - 23 * s - 17));
        // Copy and Delete share the width, with 3-pixel gaps at both edges and between them, so
        // each gets (w - 9) / 2.
        EXPECT_EQ(list.copyButton()->geometry(), QRect(3, h - 23 * s - 3, (w - 9) / 2, 23 * s));
        EXPECT_EQ(list.deleteButton()->geometry().right(), w - 4);
        EXPECT_EQ(list.filterButton(kFilterFront)->x(), w - 115 * s - 15);
        // The rear filter button sits 3 pixels to the right of the front button's right edge.
        EXPECT_EQ(list.filterButton(kFilterRear)->x(),
                  list.filterButton(kFilterFront)->geometry().right() + 1 + 3);
        EXPECT_EQ(list.folderButton()->geometry().right(), w - 4);

        QImage shot = list.grab().toImage();
        // Background colour at the corner, then the path box's fill just inside its bottom-right
        // corner.
        EXPECT_EQ(shot.pixelColor(1, 1), QColor(5, 10, 16));
        EXPECT_EQ(shot.pixelColor(list.PathBox().right() - 1, list.PathBox().bottom() - 1),
                  QColor(56, 56, 56));
        if (qEnvironmentVariableIsSet("KX_SHOT_DIR"))
            shot.save(qEnvironmentVariable("KX_SHOT_DIR") +
                      QStringLiteral("/file-list-scale%1.png").arg(s));
    }
    // Scale and fonts are process-wide, so both go back to 1 for the following tests.
    skin::SetSkinScale(1);
    ViewerFonts().Select(ViewerLanguage().name(), 1);
}

}  // namespace
}  // namespace kx
