// The advanced sensitivity dialog with its real panel, picture window and threads on the
// offscreen platform, over recordings made here.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <memory>

#include "base/LanguageTable.h"
#include "camera/advanced/SenFixture.h"
#include "platform/qt/InterfaceFonts.h"
#include "support/TempDir.h"
#include "ui/camera/sensitivity/CSenDisp.h"
#include "ui/camera/sensitivity/CSenDispDlg.h"
#include "ui/camera/sensitivity/CSetSenDlg.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnChkBut.h"
#include "ui/skin/CKvnListCtrl.h"
#include "ui/skin/CKvnSenSld.h"
#include "ui/skin/CKvnTimeBar.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinPaint.h"

namespace kx::test {
namespace {

// Three names used across the tests: a newer front and rear pair sharing one timestamp, and an
// older event recording. Together they let the listing order be checked by time and by side.
constexpr const char* kNewerFront = "20240102_030405_NF";
constexpr const char* kNewerRear = "20240102_030405_NR";
constexpr const char* kOlderEvent = "20240101_000000_EF";

// Builds the dialog over folder_, which each test fills with its own recordings. Warnings the
// panel raises are collected here instead of being shown.
class SetSenDlgTest : public ::testing::Test {
  protected:
    // Each call replaces any earlier dialog with a new one, passing 10 as the step. With the
    // default values 57, 54 and 100 the number fields show 5, 5 and 10. The warning hook stores
    // every warning text in warnings_ for later comparison.
    void Open(std::array<int, 3> values = {57, 54, 100}, bool fixedLanguage = false,
              int scale = 1) {
        dialog_ = std::make_unique<CSetSenDlg>(0, values, 10, fixedLanguage, folder_.path(), scale);
        dialog_->panel().SetWarn(
            [this](QWidget*, const QString& text) { warnings_.push_back(text); });
        dialog_->show();
    }
    CSetSenDlg& dialog() { return *dialog_; }
    CSenDispDlg& panel() { return dialog_->panel(); }

    // The first-column texts of the listed rows, top to bottom. Rows hidden by a filter are not
    // counted.
    std::vector<std::string> RowNames() {
        std::vector<std::string> names;
        for (int row = 0; row < dialog_->list().GetItemCount(); ++row)
            names.push_back(dialog_->list().GetItemText(row, 0).toStdString());
        return names;
    }
    // The column header, which carries the "Total ( n )" count.
    QString Title() { return dialog_->list().model()->headerData(0, Qt::Horizontal).toString(); }
    // Returns the row whose name matches, or -1 when the name is not listed, for example when it
    // is filtered out.
    int RowOf(const std::string& name) {
        for (int row = 0; row < dialog_->list().GetItemCount(); ++row)
            if (dialog_->RowName(row) == name) return row;
        return -1;
    }
    // A double click on a row, as the user makes it.
    void DoubleClick(int row) {
        CKvnListCtrl& list = dialog_->list();
        QRect rect = list.visualRect(list.model()->index(row, 0));
        // The single click comes first, at the same centre point of the row's first cell, so the
        // list gets the press that a real double click begins with.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Playing counts as started once the picture window is visible. Returns false if that takes
    // longer than kPlayerWaitMs.
    bool WaitPlaying() {
        return QTest::qWaitFor([&] { return panel().picture().isVisible(); }, kPlayerWaitMs);
    }
    // The playback position in milliseconds, as the time bar holds it.
    std::int64_t Position() { return panel().timeBar().positionMs(); }

    SenFolder folder_;
    std::unique_ptr<CSetSenDlg> dialog_;
    std::vector<QString> warnings_;
};

// The message-section text for a key, in the same form the panel's warnings carry.
QString Message(const char* key) {
    return skin::LanguageText(key, kSectionMessage);
}

TEST_F(SetSenDlgTest, ListsNewestFirstFrontBeforeRearAndFiltersByKind) {
    // The folder search returns them in the order written, which is not the listing order.
    for (const char* name : {kOlderEvent, kNewerRear, kNewerFront})
        WriteFileBytes(folder_.path() / (std::string(name) + ".mp4"), "not played here");
    // This .3gf file shares the newer timestamp but is not an .mp4, and the expected rows leave it
    // out. The three movies come newest first and, at equal time, front before rear.
    WriteFileBytes(folder_.path() / "20240102_030405_N.3gf", "");
    Open();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{kNewerFront, kNewerRear, kOlderEvent}));
    EXPECT_EQ(Title(), QStringLiteral("Total ( 3 )"));
    // Nothing is selected until a row is played.
    EXPECT_EQ(dialog().currentRow(), -1);

    // Unticking "N" hides the normal rows; the title still counts every name.
    QTest::mouseClick(&dialog().filterBox(kSenFilterNormal), Qt::LeftButton);
    EXPECT_FALSE(dialog().filterBox(kSenFilterNormal).isChecked());
    EXPECT_EQ(RowNames(), (std::vector<std::string>{kOlderEvent}));
    EXPECT_EQ(Title(), QStringLiteral("Total ( 3 )"));
    // With event unticked as well, none of the written kinds are shown.
    QTest::mouseClick(&dialog().filterBox(kSenFilterEvent), Qt::LeftButton);
    EXPECT_TRUE(RowNames().empty());
    // Ticking normal again brings back the front and rear pair, but not the event row.
    QTest::mouseClick(&dialog().filterBox(kSenFilterNormal), Qt::LeftButton);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{kNewerFront, kNewerRear}));

    // Another folder chosen with "..." is listed instead.
    TempDir other;
    WriteFileBytes(other / "20230101_101010_PF.mp4", "x");
    // The picker is swapped so "..." returns the other folder without a real file dialog. The
    // title then counts that folder's single name, and the folder text's accessible name holds its
    // full path.
    dialog().SetFolderPicker(
        [&](QWidget*, const QString&) { return QString::fromStdString(other.path().string()); });
    QTest::mouseClick(&dialog().browseButton(), Qt::LeftButton);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"20230101_101010_PF"}));
    EXPECT_EQ(Title(), QStringLiteral("Total ( 1 )"));
    EXPECT_EQ(dialog().folderText().accessibleName(),
              QString::fromStdString(other.path().string()));
}

TEST_F(SetSenDlgTest, FixedLanguageModeWidensTheFolderTextAndHidesManual) {
    for (bool fixed : {false, true}) {
        Open({0, 0, 0}, fixed);
        // Fixed language mode makes the folder text 30 pixels wider (340 instead of 310) and hides
        // the manual filter. The other three filters stay visible to the right of the browse
        // button.
        EXPECT_EQ(dialog().folderText().width(), fixed ? 340 : 310);
        EXPECT_EQ(dialog().filterBox(kSenFilterManual).isVisible(), !fixed);
        for (int filter : {kSenFilterNormal, kSenFilterEvent, kSenFilterParking})
            EXPECT_TRUE(dialog().filterBox(filter).isVisible());
        EXPECT_GT(dialog().filterBox(kSenFilterNormal).x(),
                  dialog().browseButton().geometry().right());
    }
}

TEST_F(SetSenDlgTest, SlidersShowRowTimesTwoOverStepAndOkReturnsThem) {
    Open({57, 54, 100});
    EXPECT_EQ(dialog().size(), QSize(882, 493));
    // Each value becomes handle row value / 2, and its field shows row * 2 / step. So 57 → 28 → 5,
    // 54 → 27 → 5 and 100 → 50 → 10.
    const int rows[3] = {28, 27, 50};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(dialog().slider(axis).HandleRow(), rows[axis]);
        // The sliders stand 282 pixels apart from x = 22, all at y = 308.
        EXPECT_EQ(dialog().slider(axis).pos(), QPoint(22 + 282 * axis, 308));
    }
    EXPECT_EQ(dialog().numberField(0).text(), QStringLiteral("5"));
    EXPECT_EQ(dialog().numberField(2).text(), QStringLiteral("10"));
    // The third slider moved by its keys to handle row 27 shows 5.
    dialog().slider(2).setFocus();
    // Each Up key lowers the handle row by one: 50 - 23 = 27, and 27 * 2 / 10 = 5. Posted events
    // are delivered before the field is read.
    for (int i = 0; i < 23; ++i) QTest::keyClick(&dialog().slider(2), Qt::Key_Up);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog().slider(2).HandleRow(), 27);
    EXPECT_EQ(dialog().numberField(2).text(), QStringLiteral("5"));
    QTest::mouseClick(&dialog().saveButton(), Qt::LeftButton);
    EXPECT_EQ(dialog().result(), QDialog::Accepted);
    // Save returns each shown number times the step, so 5, 5 and 5 give 50 each. The rows are not
    // returned, nor the original 57 and 54.
    EXPECT_EQ(dialog().values(), (std::array<int, 3>{50, 50, 50}));

    // Quit keeps what was given.
    Open({57, 54, 100});
    // Quit discards the slider move, and values() still returns the array that was given.
    QTest::keyClick(&dialog().slider(0), Qt::Key_Up);
    QTest::mouseClick(&dialog().quitButton(), Qt::LeftButton);
    EXPECT_EQ(dialog().result(), QDialog::Rejected);
    EXPECT_EQ(dialog().values(), (std::array<int, 3>{57, 54, 100}));
}

TEST_F(SetSenDlgTest, PlaysTheDoubleClickedRowWithItsClampedTrace) {
    struct Case {
        bool embedded;
    };
    // The same three records are played once as recording.embedded and once as recording.sidecar.
    // Both cases must give the same samples and traces.
    for (Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.embedded ? "embedded" : "sidecar");
        SenRecording recording;
        std::vector<AccelRecord> records = {
            {0, {300, -300, 5}}, {100, {-300, 300, 5}}, {200, {0, 0, 5}}};
        (c.embedded ? recording.embedded : recording.sidecar) = records;
        folder_.Record(kNewerFront, recording);
        Open();
        DoubleClick(RowOf(kNewerFront));
        EXPECT_EQ(dialog().currentRow(), RowOf(kNewerFront));
        // The spinner runs while the recording opens and is back at frame 0 once the picture
        // shows.
        EXPECT_GT(panel().spinnerFrame(), 0);
        ASSERT_TRUE(WaitPlaying());
        EXPECT_EQ(panel().spinnerFrame(), 0);
        EXPECT_TRUE(panel().playButton().isEnabled());
        EXPECT_EQ(panel().playButton().toolTip(), skin::TooltipText("pause"));
        // While playing, the button shows the pause image with the matching tooltip.
        EXPECT_EQ(panel().playButton().CurrentImage(), skin::kBtnPause + 1);
        // The length is the time of the last picture: 1.8 s.
        EXPECT_EQ(panel().timeBar().length(), 1);
        // The time text is the current whole seconds over the length, so 1.8 s shows as 1.
        EXPECT_EQ(panel().timeBar().text(), QStringLiteral("%1 / 1").arg(Position() / 1000));
        // Waits until the cursor has passed all three samples, so every trace row exists before
        // being read.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return panel().samples().cursor() == 3; }, kPlayerWaitMs));
        std::vector<AccelSample> samples = panel().samples().samples();
        ASSERT_EQ(samples.size(), 3u);
        // The records' 300 and -300 come back as 250 and -250, while axis 2's 5 is kept. Each axis
        // value is limited to 250 in either direction.
        EXPECT_EQ((std::array<int, 3>{samples[0].axis[0], samples[0].axis[1], samples[0].axis[2]}),
                  (std::array<int, 3>{250, -250, 5}));
        EXPECT_EQ((std::array<int, 2>{samples[1].axis[0], samples[1].axis[1]}),
                  (std::array<int, 2>{-250, 250}));
        // Every sample adds one trace row to every slider.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(dialog().slider(axis).TraceRows().size(), 3u);
        // The second sample lies 250 - 250 = 500 away from the average of the first: the
        // deviation is clamped to 150, the top row for axis 1, the bottom row for axis 0.
        EXPECT_EQ(dialog().slider(0).TraceRows()[1], 100);
        EXPECT_EQ(dialog().slider(1).TraceRows()[1], 0);
        EXPECT_TRUE(warnings_.empty());
        // The dialog and its player are destroyed first. Then the recording and the .3gf beside it
        // are removed, so the second case records kNewerFront afresh.
        dialog_.reset();
        std::filesystem::remove(folder_.path() / (std::string(kNewerFront) + ".mp4"));
        std::filesystem::remove(folder_.path() / "20240102_030405_N.3gf");
    }
}

TEST_F(SetSenDlgTest, DoubleClickOnThePlayingRowRestartsItPausedOrPlaying) {
    std::vector<AccelRecord> records;
    // Forty flat records, 100 ms apart, covering 0 to 3900 ms.
    for (std::uint32_t t = 0; t < 4000; t += 100) records.push_back({t, {0, 0, 0}});
    folder_.Record(kNewerFront, Lasting(4, records));
    Open();
    const int row = RowOf(kNewerFront);
    DoubleClick(row);
    ASSERT_TRUE(WaitPlaying());
    // Waiting past 1400 ms makes a restart visible as a drop below 1000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Position() >= 1400; }, kPlayerWaitMs));
    ASSERT_FALSE(dialog().slider(0).TraceRows().empty());

    // Playing: back to the beginning, traces cleared, still playing.
    DoubleClick(row);
    // A double click on the row already playing clears every trace and moves the sample cursor
    // back near the start.
    EXPECT_TRUE(dialog().slider(0).TraceRows().empty());
    EXPECT_LT(panel().samples().cursor(), 2u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Position() < 1000; }, kPlayerWaitMs));
    EXPECT_TRUE(panel().playing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Position() >= 1400; }, kPlayerWaitMs));

    // Paused: back to the first picture, and it stays paused there.
    QTest::mouseClick(&panel().playButton(), Qt::LeftButton);
    EXPECT_FALSE(panel().playing());
    EXPECT_EQ(panel().playButton().toolTip(), skin::TooltipText("play"));
    EXPECT_EQ(panel().playButton().CurrentImage(), skin::kBtnPlay + 1);
    DoubleClick(row);
    // The 600 ms wait would give playback time to move if it had resumed. The position and the
    // shown picture must still be 0, and the panel still paused.
    QTest::qWait(600);
    EXPECT_EQ(Position(), 0);
    EXPECT_EQ(panel().picture().channel().ShownTime(), 0);
    EXPECT_TRUE(panel().picture().paused());
    EXPECT_FALSE(panel().playing());
    EXPECT_EQ(dialog().currentRow(), row);

    // A seek on the time bar while paused shows the key frame's picture before it.
    postMsg(&panel(), Msg::Seek, 0, 2500);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Position() == 2000; }, 5000));
    EXPECT_EQ(Position(), 2000);
    EXPECT_EQ(panel().samples().cursor(), 25u);
}

TEST_F(SetSenDlgTest, RecordingThatCannotBeReadWarnsAndTheDialogStaysUsable) {
    // An .mp4 holding plain text is listed but cannot be played. The older recording beside it is
    // a real one.
    WriteFileBytes(folder_.path() / (std::string(kNewerFront) + ".mp4"), "no movie in here");
    folder_.Record(kOlderEvent);
    Open();
    DoubleClick(RowOf(kNewerFront));
    // A single warning with the can_not_fileplay text. The panel returns to its empty state:
    // spinner stopped, "00 / 00", and a disabled button showing the play image.
    EXPECT_EQ(warnings_, (std::vector<QString>{Message("can_not_fileplay")}));
    EXPECT_FALSE(panel().opened());
    EXPECT_FALSE(panel().playing());
    EXPECT_EQ(panel().spinnerFrame(), 0);
    EXPECT_EQ(panel().timeBar().text(), QStringLiteral("00 / 00"));
    EXPECT_EQ(panel().playButton().Base(), skin::kBtnPlay);
    EXPECT_FALSE(panel().playButton().isEnabled());

    // A readable row still plays afterwards and adds no second warning.
    DoubleClick(RowOf(kOlderEvent));
    ASSERT_TRUE(WaitPlaying());
    EXPECT_TRUE(panel().playing());
    EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(SetSenDlgTest, EndMovesToTheNextNewerRowAndStopsAtTheTop) {
    folder_.Record("20240102_000001_NF", Lasting(1));
    folder_.Record("20240102_000000_NF", Lasting(1));
    Open();
    ASSERT_EQ(RowNames(), (std::vector<std::string>{"20240102_000001_NF", "20240102_000000_NF"}));
    // Row 0 is the newer recording. Playing row 1 to its end moves up to row 0, which becomes
    // selected and marked. When row 0 ends there is no newer row, so the current row becomes -1
    // and the panel closes without a warning.
    DoubleClick(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog().currentRow() == 0; }, kPlayerWaitMs));
    EXPECT_TRUE(dialog().list().IsRowSelected(0));
    EXPECT_EQ(dialog().list().MarkedRow(), 0);
    EXPECT_TRUE(panel().opened());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog().currentRow() == -1; }, kPlayerWaitMs));
    EXPECT_FALSE(panel().opened());
    EXPECT_FALSE(panel().playing());
    EXPECT_FALSE(panel().picture().running());
    EXPECT_EQ(panel().timeBar().text(), QStringLiteral("00 / 00"));
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(SetSenDlgTest, AccessibleNamesAndLook) {
    // A drive with a shock after a second.
    std::vector<AccelRecord> drive;
    for (std::uint32_t t = 0; t < 2000; t += 50) {
        // A sample every 50 ms for 2 s. The wobble steps from -18 to 18 by 6 over a seven-sample
        // cycle. From 1000 to 1150 ms the shock adds 140 to axis 0 and takes 90 from axis 1, while
        // axis 2 stays between 122 and 134.
        const auto wobble = static_cast<std::int16_t>((t / 50 % 7) * 6 - 18);
        const bool shock = t >= 1000 && t < 1200;
        drive.push_back({t,
                         {static_cast<std::int16_t>(wobble + (shock ? 140 : 0)),
                          static_cast<std::int16_t>(-wobble / 2 - (shock ? 90 : 0)),
                          static_cast<std::int16_t>(wobble / 3 + 128)}});
    }
    folder_.Record(kNewerFront, Lasting(2, drive));
    // A second listed name that is never played.
    WriteFileBytes(folder_.path() / (std::string(kOlderEvent) + ".mp4"), "x");
    auto name = [](QObject* object) {
        return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
    };
    // Screenshots are saved in a sensitivity-dialog folder under the working directory.
    const QString out =
        QString::fromStdString((std::filesystem::current_path() / "sensitivity-dialog").string());
    QDir().mkpath(out);
    // At both scales, the dialog's size and the grabbed picture grow with the skin scale.
    for (int scale : {1, 2}) {
        skin::SetSkinScale(scale);
        Open({57, 54, 100}, false, scale);
        EXPECT_EQ(dialog().size(), QSize(882 * scale, 493 * scale));
        EXPECT_EQ(name(&dialog()), QStringLiteral("CSetSenDlg"));
        EXPECT_EQ(name(&panel()), QStringLiteral("CSenDispDlg"));
        EXPECT_EQ(name(&panel().picture()), QStringLiteral("CSenDisp"));
        for (int axis = 0; axis < 3; ++axis) {
            QAccessibleInterface* slider =
                QAccessible::queryAccessibleInterface(&dialog().slider(axis));
            EXPECT_EQ(slider->role(), QAccessible::Slider);
            EXPECT_EQ(slider->text(QAccessible::Name), QStringLiteral("CKvnSenSld"));
            EXPECT_EQ(slider->valueInterface()->currentValue().toInt(),
                      dialog().slider(axis).HandleRow());
            // Each slider's description is its axis number and shown value: 5, 5 and 10, from 57,
            // 54 and 100.
            EXPECT_EQ(slider->text(QAccessible::Description),
                      QStringLiteral("%1: %2").arg(axis + 1).arg(axis == 2 ? 10 : 5));
        }
        EXPECT_EQ(name(&panel().playButton()), skin::TooltipText("play"));
        // The list's rows by their names.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&dialog().list());
        QStringList cells;
        // The rows appear as children of the list's accessible interface, named by their texts.
        for (int i = 0; i < list->childCount(); ++i)
            cells << list->child(i)->text(QAccessible::Name);
        EXPECT_TRUE(cells.contains(QString::fromLatin1(kNewerFront)))
            << cells.join(',').toStdString();
        EXPECT_TRUE(cells.contains(QString::fromLatin1(kOlderEvent)));
        EXPECT_EQ(name(&dialog().filterBox(kSenFilterParking)), QStringLiteral("P"));

        dialog().grab().save(out + QStringLiteral("/CSetSenDlg-idle-x%1.png").arg(scale));
        DoubleClick(RowOf(kNewerFront));
        ASSERT_TRUE(WaitPlaying());
        // Playback runs past 1400 ms and is then paused, so the second grab shows a paused
        // picture.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Position() >= 1400; }, kPlayerWaitMs));
        QTest::mouseClick(&panel().playButton(), Qt::LeftButton);
        EXPECT_EQ(name(&panel().playButton()), skin::TooltipText("play"));
        QImage shot = dialog().grab().toImage();
        EXPECT_EQ(shot.size(), QSize(882 * scale, 493 * scale));
        shot.save(out + QStringLiteral("/CSetSenDlg-paused-x%1.png").arg(scale));
        // The dialog is destroyed before the next scale is set, so no dialog built at one scale
        // lives on at the other.
        dialog_.reset();
    }
    // The scale goes back to 1 for the tests that follow.
    skin::SetSkinScale(1);
}

}  // namespace
}  // namespace kx::test
