// Copy and delete of checked rows through the progress dialog, and of one row through the
// context menu, with the files checked on disk afterwards.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <set>

#include "base/LanguageTable.h"
#include "library/panels/FileListFixture.h"
#include "platform/qt/InterfaceFonts.h"
#include "support/WriteProtection.h"
#include "ui/library/CFileCtrlDlg.h"
#include "ui/library/CFileListDlg.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnListCtrl.h"
#include "ui/skin/SkinImages.h"

namespace kx {
namespace {

using test::FileListFixture;
using test::Process;
using test::Tip;
using Names = std::vector<std::string>;

// Lists the names of the folder's direct entries, without recursing. The error_code overload turns
// a missing or unreadable folder into an empty set instead of an exception, so a fully emptied or
// vanished folder compares equal to {}.
std::set<std::string> FolderFiles(const std::filesystem::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error))
        names.insert(item.path().filename().string());
    return names;
}

// One recording second with front and rear videos, each with a thumbnail, plus two sidecars named
// by the shared stem "20190412_153010_N". SidecarStem drops the camera letter, so both cameras
// share the sidecars.
const Names kPair = {"20190412_153010_N.3gf",  "20190412_153010_N.gps",  "20190412_153010_NF.thm",
                     "20190412_153010_NF.mp4", "20190412_153010_NR.thm", "20190412_153010_NR.mp4"};

// Three cases. Deleting only the front keeps the rear and the shared sidecars. Deleting both
// removes everything. Deleting the S recording removes the files named with its full "NFS" stem
// but leaves the plain "N" sidecars and the other day's recording.
TEST(FileCtrlDlgTest, DeletingCheckedRowsKeepsThePartnersSidecarsAndOnlyThose) {
    // name labels the trace, files are created in the record folder, checked are the rows ticked,
    // left is the folder's expected content afterwards, rows the expected remaining rows, and
    // daysChange whether a day lost its last recording.
    struct Case {
        const char* name;
        Names files;
        Names checked;
        std::set<std::string> left;
        Names rows;
        bool daysChange;
    };
    const Case cases[] = {
        {"the front while its rear stays",
         kPair,
         {"20190412_153010_NF"},
         {"20190412_153010_N.3gf", "20190412_153010_N.gps", "20190412_153010_NR.thm",
          "20190412_153010_NR.mp4"},
         {"20190412_153010_NR"},
         false},
        {"front and rear together",
         kPair,
         {"20190412_153010_NF", "20190412_153010_NR"},
         {},
         {},
         true},
        {"the S recording's own set",
         {"20190412_153010_NFS.3gf", "20190412_153010_NFS.gps", "20190412_153010_NFS.thm",
          "20190412_153010_NFS.mp4", "20190412_153010_N.gps", "20190412_153010_N.3gf",
          "20190411_101010_EF.mp4"},
         {"20190412_153010_NFS"},
         {"20190412_153010_N.gps", "20190412_153010_N.3gf", "20190411_101010_EF.mp4"},
         {"20190411_101010_EF"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileListFixture fixture(c.files);
        CFileListDlg& list = fixture.List();
        // The spy is attached before the delete, so it counts only date changes caused by the
        // delete.
        QSignalSpy dates(&list, &CFileListDlg::recordingDatesChanged);
        fixture.Check(c.checked);
        // A real button click; exactly one confirmation question is expected for the whole batch.
        list.deleteButton()->click();
        Process();
        EXPECT_EQ(fixture.questions.size(), 1u);
        EXPECT_EQ(FolderFiles(fixture.record()), c.left);
        EXPECT_EQ(fixture.RowNames(), c.rows);
        // The header counts what is left. In the first case one row remains, giving "Total ( 1 )";
        // with none left it reads "Total ( 0 )".
        EXPECT_EQ(list.HeaderText(), QStringLiteral("Total ( %1 )").arg(c.rows.size()));
        EXPECT_EQ(list.listModel().size(), c.rows.size());
        // The timeline's first date follows the top remaining row, or is 0 once the list is empty.
        EXPECT_EQ(fixture.timeline.firstDate, list.Rows().empty() ? 0 : list.Rows()[0]->date);
        // The delete clears every check, so the button has to be disabled again.
        EXPECT_FALSE(list.deleteButton()->isEnabled());
        // No message is expected, because every delete succeeded.
        EXPECT_TRUE(fixture.told.empty());
        // The calendar learns of a day that no longer has recordings.
        EXPECT_EQ(dates.count(), c.daysChange ? 1 : 0);
        // Only when every row is gone must the list of recording days be empty as well.
        if (c.rows.empty()) {
            EXPECT_TRUE(list.RecordingDates().empty());
        }
    }
}

// Rows run newest first, so the playing 15:30:10 front file sits below the 16:00:00 event.
// Deleting that event shifts the playing row up by one. Only deleting the playing file's own rear
// partner must stop playback.
TEST(FileCtrlDlgTest, DeleteStopsPlaybackOnlyForThePlayingRowOrItsPartner) {
    const Names files = {"20190412_160000_EF.mp4", "20190412_153010_NF.mp4",
                         "20190412_153010_NR.mp4", "20190412_120000_NF.mp4"};
    FileListFixture fixture(files);
    CFileListDlg& list = fixture.List();
    // Playback of the front file starts here. The requests it produced are then cleared, so that
    // only delete-caused requests are counted below.
    list.ActivateRow(fixture.RowOf("20190412_153010_NF"));
    Process();
    fixture.view.requests.clear();

    // Another recording: playback goes on, the playing row moves up with the list.
    fixture.Check({"20190412_160000_EF"});
    list.DeleteChecked();
    Process();
    EXPECT_TRUE(fixture.view.requests.empty());
    // An unrelated delete must not reset the timeline.
    EXPECT_FALSE(fixture.timeline.lastReset);  // the timeline keeps its place
    // playingRow is expected to follow the file to its new index, and the marked row in the
    // control must move with it.
    EXPECT_EQ(list.playingRow(), fixture.RowOf("20190412_153010_NF"));
    EXPECT_EQ(list.listCtrl()->MarkedRow(), list.playingRow());

    // The rear partner of the playing front file: playback stops first.
    fixture.Check({"20190412_153010_NR"});
    list.DeleteChecked();
    Process();
    // Exactly one Close request is expected, sent before the partner's file goes. forgetPlayingRow
    // is false, yet the list itself drops its playing row to -1.
    ASSERT_EQ(fixture.view.requests.size(), 1u);
    EXPECT_EQ(fixture.view.requests[0].kind, PlayRequest::Kind::Close);
    EXPECT_FALSE(fixture.view.requests[0].forgetPlayingRow);
    EXPECT_EQ(list.playingRow(), -1);
    // Only the deleted rear row is gone; the front file that was playing stays listed.
    EXPECT_EQ(fixture.RowNames(), (Names{"20190412_153010_NF", "20190412_120000_NF"}));
    EXPECT_TRUE(fixture.timeline.lastReset);
}

// Three checked rows. The event carries its .thm, and the 15:30:10 front file carries the shared
// N.gps but not the unchecked NR video. The destination already holds an older EF copy that must
// be replaced.
TEST(FileCtrlDlgTest, CopyingThreeRowsShowsEachThirdAndOverwritesEarlierCopies) {
    const Names files = {"20190412_153010_N.gps",  "20190412_153010_NF.mp4",
                         "20190412_153010_NR.mp4", "20190412_160000_EF.mp4",
                         "20190412_160000_EF.thm", "20190411_080000_PF.mp4"};
    FileListFixture fixture(files);
    CFileListDlg& list = fixture.List();
    const std::filesystem::path destination = fixture.dir / "copies";
    std::filesystem::create_directories(destination);
    test::WriteFileBytes(destination / "20190412_160000_EF.mp4", "an older copy");
    // Check order differs from row order; the finished list still starts with the newest row.
    fixture.Check({"20190412_160000_EF", "20190412_153010_NF", "20190411_080000_PF"});

    // The fourth argument is the skin scale; at scale 1 the dialog is 474x154.
    CFileCtrlDlg dialog(CFileCtrlDlg::Mode::Copy, list, destination, 1, &list);
    EXPECT_EQ(dialog.size(), QSize(474, 154));
    EXPECT_EQ(dialog.windowTitle(), Tip("copy_to"));
    EXPECT_EQ(dialog.PercentText(), QStringLiteral("0 %"));
    dialog.Run();
    // Each step shows 100 * done / total with integer division: 100/3 gives 33 and 200/3 gives 66,
    // then 100 at the end.
    EXPECT_EQ(dialog.shownPercents(), (std::vector<QString>{"33 %", "66 %", "100 %"}));
    EXPECT_EQ(dialog.finishedList()->GetItemCount(), 3);
    EXPECT_EQ(dialog.finishedList()->GetItemText(0, 0), QStringLiteral("20190412_160000_EF"));
    // The bar advances by one per row, so three rows end at 3.
    EXPECT_EQ(dialog.bar()->value(), 3);
    EXPECT_EQ(dialog.accessibleName(), QStringLiteral("CFileCtrlDlg"));
    EXPECT_EQ(dialog.bar()->accessibleName(), QStringLiteral("100 %"));
    EXPECT_FALSE(dialog.isVisible());  // closed by itself

    const std::set<std::string> copied = {"20190412_153010_N.gps", "20190412_153010_NF.mp4",
                                          "20190412_160000_EF.mp4", "20190412_160000_EF.thm",
                                          "20190411_080000_PF.mp4"};
    // Only checked rows and their own sidecars arrive. NR.mp4 is absent, and no leftover temporary
    // file may sit in the folder.
    EXPECT_EQ(FolderFiles(destination), copied);  // no temporary file left beside them
    for (const std::string& name : copied)
        EXPECT_EQ(test::ReadFileBytes(destination / name), name) << name;
    EXPECT_FALSE(list.AnyChecked());
    EXPECT_EQ(list.Rows().size(), 4u);  // a copy keeps every row
}

// The skin scale and fonts are process-wide. They are set per pass and reset to 1 afterwards, so
// later tests see scale 1.
TEST(FileCtrlDlgTest, DialogKeepsItsSizesAtBothScales) {
    for (int s : {1, 2}) {
        SCOPED_TRACE(s);
        skin::SetSkinScale(s);
        ViewerFonts().Select(ViewerLanguage().name(), s);
        FileListFixture fixture({"20190412_153010_NF.mp4", "20190412_153010_NR.mp4",
                                 "20190412_160000_EF.mp4", "20190411_080000_PF.mp4"},
                                s);
        CFileListDlg& list = fixture.List();
        fixture.Check({"20190412_153010_NF", "20190412_153010_NR", "20190411_080000_PF"});
        // A delete needs no destination, so an empty path is passed.
        CFileCtrlDlg dialog(CFileCtrlDlg::Mode::Delete, list, {}, s, &list);
        EXPECT_EQ(dialog.windowTitle(), Tip("delete"));
        dialog.Run();
        // Every dimension scales linearly: 474x154 at scale 1 becomes 948x308 at scale 2.
        EXPECT_EQ(dialog.size(), QSize(474 * s, 154 * s));
        EXPECT_EQ(dialog.finishedList()->geometry(), QRect(12 * s, 12 * s, 450 * s, 104 * s));
        EXPECT_EQ(dialog.shownPercents().back(), QStringLiteral("100 %"));
        QImage shot = dialog.grab().toImage();
        // The bar is filled to its end.
        const QRect bar = dialog.bar()->geometry();
        // A pixel 4 pixels inside the bar's right end, at mid height, must already show the fill
        // colour, proving the bar reached 100 %.
        EXPECT_EQ(shot.pixelColor(bar.right() - 4, bar.center().y()), QColor(10, 10, 250));
        // KX_SHOT_DIR, if set, names a folder for screenshots; the checks do not depend on it.
        if (qEnvironmentVariableIsSet("KX_SHOT_DIR"))
            shot.save(qEnvironmentVariable("KX_SHOT_DIR") +
                      QStringLiteral("/file-ctrl-dialog-scale%1.png").arg(s));
    }
    skin::SetSkinScale(1);
    ViewerFonts().Select(ViewerLanguage().name(), 1);
}

// Copies to the record folder itself, a read-only folder and a folder whose source file vanished.
// The failed attempts keep the checks, so the earlier EF check is still set during the read-only
// attempt and shows up in its message.
TEST(FileCtrlDlgTest, CopyToRemembersTheFolderAndNamesWhatCouldNotBeCopied) {
    const Names files = {"20190412_160000_EF.mp4", "20190411_080000_PF.mp4"};
    FileListFixture fixture(files);
    CFileListDlg& list = fixture.List();
    const std::filesystem::path destination = fixture.dir / "copies";
    std::filesystem::create_directories(destination);
    const QString unknownError = Tip("unknown_error");

    // The record folder itself is refused before anything is written.
    fixture.chosenFolder = fixture.record();
    fixture.Check({"20190412_160000_EF"});
    list.copyButton()->click();
    ASSERT_EQ(fixture.told.size(), 1u);
    EXPECT_EQ(fixture.told[0], Tip("error_invalid_parameter"));
    EXPECT_TRUE(list.AnyChecked());

    {
        // The protection is limited to this block. The later copy expects the same folder to be
        // writable again.
        test::WriteProtection readOnly(destination);
        // Platforms that cannot make a folder read-only skip the rest of the test.
        if (!readOnly.active()) GTEST_SKIP() << "no way to make a folder read-only here";
        fixture.chosenFolder = destination;
        fixture.Check({"20190411_080000_PF"});
        list.copyButton()->click();
        Process();
        ASSERT_EQ(fixture.told.size(), 2u);
        // The message starts with the unknown-error text and names both recordings, including the
        // EF row still checked from the refused attempt.
        EXPECT_TRUE(fixture.told[1].startsWith(unknownError)) << fixture.told[1].toStdString();
        EXPECT_TRUE(fixture.told[1].contains(QStringLiteral("20190412_160000_EF")));
        EXPECT_TRUE(fixture.told[1].contains(QStringLiteral("20190411_080000_PF")));
    }
    // The read-only attempt must leave no partial files behind.
    EXPECT_TRUE(FolderFiles(destination).empty());

    // A recording whose file vanished (the card pulled) is named too; the others are copied,
    // and the destination becomes the export folder.
    std::filesystem::remove(fixture.record() / "20190411_080000_PF.mp4");
    fixture.Check({"20190412_160000_EF", "20190411_080000_PF"});
    list.copyButton()->click();
    Process();
    ASSERT_EQ(fixture.told.size(), 3u);
    EXPECT_FALSE(fixture.told[2].contains(QStringLiteral("20190412_160000_EF")));
    EXPECT_TRUE(fixture.told[2].contains(QStringLiteral("20190411_080000_PF")));
    EXPECT_EQ(FolderFiles(destination), (std::set<std::string>{"20190412_160000_EF.mp4"}));
    // A successful copy stores the destination as "exportpath", and the folder picker is expected
    // to start there.
    EXPECT_EQ(fixture.settings.ReadString("exportpath", ""), destination.string());
    EXPECT_EQ(fixture.pickerStarts.back(), fixture.settings.exportFolder());
}

// With nothing checked, the menu's Copy acts on one row. The expected result is the top row,
// 20190412_160000_EF, copied together with its thumbnail.
TEST(FileCtrlDlgTest, ContextMenuCopiesAndDeletesOneRow) {
    const Names files = {"20190412_160000_EF.mp4", "20190412_160000_EF.thm",
                         "20190411_080000_PF.mp4"};
    FileListFixture fixture(files);
    CFileListDlg& list = fixture.List();
    const std::filesystem::path destination = fixture.dir / "copies";
    std::filesystem::create_directories(destination);
    fixture.chosenFolder = destination;

    postMsg(&list, Msg::MenuCommand, 0, static_cast<std::intptr_t>(Msg::CommandListCopy));
    Process();
    EXPECT_EQ(FolderFiles(destination),
              (std::set<std::string>{"20190412_160000_EF.mp4", "20190412_160000_EF.thm"}));
    EXPECT_EQ(fixture.settings.ReadString("exportpath", ""), destination.string());

    // Delete asks first; No keeps everything.
    fixture.confirmAnswer = false;
    postMsg(&list, Msg::MenuCommand, 0, static_cast<std::intptr_t>(Msg::CommandListDelete));
    Process();
    EXPECT_EQ(list.Rows().size(), 2u);
    fixture.confirmAnswer = true;
    // Row 0 is made the playing row, so the next delete must stop playback first.
    list.ActivateRow(0);
    Process();
    fixture.view.requests.clear();
    postMsg(&list, Msg::MenuCommand, 0, static_cast<std::intptr_t>(Msg::CommandListDelete));
    Process();
    // Two questions in total: one for the declined delete and one for this one.
    EXPECT_EQ(fixture.questions.size(), 2u);
    EXPECT_EQ(fixture.RowNames(), (Names{"20190411_080000_PF"}));
    EXPECT_EQ(list.HeaderText(), QStringLiteral("Total ( 1 )"));
    EXPECT_EQ(FolderFiles(fixture.record()), (std::set<std::string>{"20190411_080000_PF.mp4"}));
    ASSERT_EQ(fixture.view.requests.size(), 1u);  // the playing row was stopped first
    EXPECT_EQ(fixture.view.requests[0].kind, PlayRequest::Kind::Close);

    // The Delete key with nothing checked deletes the selected row (after the question).
    list.listCtrl()->SetSelectedRow(0);
    QTest::keyClick(list.listCtrl(), Qt::Key_Delete);
    Process();
    EXPECT_TRUE(list.Rows().empty());
    EXPECT_TRUE(FolderFiles(fixture.record()).empty());
}

// In a read-only record folder the failed delete names only the checked recording. Both files must
// stay on disk.
TEST(FileCtrlDlgTest, DeleteInAReadOnlyFolderNamesTheRecordings) {
    FileListFixture fixture({"20190412_160000_EF.mp4", "20190411_080000_PF.mp4"});
    CFileListDlg& list = fixture.List();
    test::WriteProtection readOnly(fixture.record());
    if (!readOnly.active()) GTEST_SKIP() << "no way to make a folder read-only here";
    fixture.Check({"20190412_160000_EF"});
    list.DeleteChecked();
    Process();
    ASSERT_EQ(fixture.told.size(), 1u);
    EXPECT_TRUE(fixture.told[0].contains(QStringLiteral("20190412_160000_EF")));
    EXPECT_FALSE(fixture.told[0].contains(QStringLiteral("20190411_080000_PF")));
    EXPECT_EQ(FolderFiles(fixture.record()).size(), 2u);
}

}  // namespace
}  // namespace kx
