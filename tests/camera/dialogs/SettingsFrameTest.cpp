// The settings frame: what Save writes and what it leaves alone, the close rule, the defaults
// button, identification failures and the entry dialog's size rules.
#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>
#include <filesystem>
#include <optional>

#include "base/LanguageTable.h"
#include "camera/CameraIdentification.h"
#include "camera/CameraPaths.h"
#include "camera/dialogs/SettingsDialogFixture.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "support/WriteProtection.h"
#include "ui/camera/CSetBasicNDlg.h"
#include "ui/camera/CSetEtcDlg.h"
#include "ui/camera/CSetOemDlg.h"
#include "ui/camera/CSetSenseDlg.h"
#include "ui/camera/CSetWifiDlg.h"
#include "ui/camera/SettingsControls.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnEdit.h"

namespace kx::test {
namespace {

namespace fs = std::filesystem;

QString Text(const char* key, int section) {
    return SettingText(key, section);
}

TEST_F(SettingsDialogTest, SaveWithNothingChangedClosesWithoutTouchingTheFile) {
    ASSERT_TRUE(Open(FullSettingsText()));
    // The file's modification time is taken before Save, so the test can show the file was not
    // rewritten.
    fs::file_time_type before = fs::last_write_time(card_.settingsFile());
    // A brightness moved and moved back counts as unchanged: the page compares with the record.
    auto* front = frame().basicPage()->frontBrightness();
    int stored = front->Value();
    front->SetValue(stored + 1);
    EXPECT_FALSE(frame().basicPage()->IsUnchanged());
    front->SetValue(stored);
    Save();
    EXPECT_FALSE(DialogOpen());
    // With nothing to save, the dialog closes as Rejected and shows no message.
    EXPECT_EQ(dialog().result(), QDialog::Rejected);
    EXPECT_EQ(card_.Settings(), FullSettingsText());
    EXPECT_EQ(fs::last_write_time(card_.settingsFile()), before);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(SettingsDialogTest, SensitivitySaveRewritesOnlyTab2AndKeepsEveryOtherLine) {
    ASSERT_TRUE(Open(FullSettingsText()));
    frame().sensitivityPage()->normalSlider(0)->SetValue(9);
    Save();
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(dialog().result(), QDialog::Accepted);
    // Comments, the unknown key and section, blank lines and the blanks around "=" stay; the
    // section's values are written as numbers.
    std::string expected = Replace(FullSettingsText(), "NORMALSENSOR1=5", "NORMALSENSOR1=9");
    // Only Tab2 is rewritten: its padded "04" is written back as 4, while the blanks around "="
    // stay.
    expected = Replace(expected, "PARKINGSENSOR1 = 04", "PARKINGSENSOR1 = 4");
    EXPECT_EQ(card_.Settings(), expected);
}

TEST_F(SettingsDialogTest, OddCaseKeysAndMissingKeysAreWrittenWhereTheyBelong) {
    // A lower-case section and key, an unknown key and comments, with MOTIONSENSOR missing.
    std::string text =
        "; written by hand\r\n[tab2]\r\nnormalsensor1=1\r\nUnknown=x\r\n[TAB3]\r\n"
        "volume=2\r\n; end\r\n";
    ASSERT_TRUE(Open(text));
    frame().sensitivityPage()->normalSlider(0)->SetValue(4);
    Save();
    IniFile written = IniFile::FromBytes(card_.Settings());
    // The lower-case key is updated where it stands, and the missing MOTIONSENSOR is added to that
    // section as 0.
    EXPECT_EQ(written.GetInt("Tab2", "NORMALSENSOR1", -1), 4);
    EXPECT_EQ(written.GetInt("Tab2", "MOTIONSENSOR", -1), 0);
    std::string bytes = card_.Settings();
    EXPECT_EQ(bytes.rfind("; written by hand\r\n[tab2]\r\nnormalsensor1=4\r\nUnknown=x\r\n", 0), 0u)
        << bytes;
    EXPECT_NE(bytes.find("[TAB3]\r\nvolume=2\r\n; end\r\n"), std::string::npos) << bytes;
    // Tab1 is absent from the file and the basic page was not changed, so no [Tab1] section is
    // created.
    EXPECT_EQ(bytes.find("[Tab1]"), std::string::npos) << "an unchanged page wrote its section";
}

TEST_F(SettingsDialogTest, DefaultsButtonResetsOnlyTheCurrentPage) {
    ASSERT_TRUE(Open(FullSettingsText()));
    frame().SelectTab(kTabSensitivity);
    ASSERT_TRUE(frame().page(kTabSensitivity)->isVisible());
    frame().defaultsButton()->click();
    CSetSenseDlg* sense = frame().sensitivityPage();
    // The Tab2 values of PlainSettingsText in slider order: normal 1 to 3, parking 1 to 3, then
    // motion.
    const int expected[7] = {2, 3, 3, 8, 8, 8, 2};
    const int shown[7] = {sense->normalSlider(0)->Value(),  sense->normalSlider(1)->Value(),
                          sense->normalSlider(2)->Value(),  sense->parkingSlider(0)->Value(),
                          sense->parkingSlider(1)->Value(), sense->parkingSlider(2)->Value(),
                          sense->motionSlider()->Value()};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(shown[i], expected[i]) << i;
    // Every other page keeps what was read from the file.
    for (int tab : {kTabBasic, kTabSystem, kTabWifi, kTabViewer})
        EXPECT_TRUE(frame().page(tab)->IsUnchanged()) << tab;
}

TEST_F(SettingsDialogTest, CloseWithUnsavedChangesAsksAndQuitDiscards) {
    ASSERT_TRUE(Open(FullSettingsText()));
    frame().systemPage()->volume()->SetValue(1);
    // With a change pending, reject shows the checking message and leaves the dialog open. Quit
    // then closes it without writing.
    dialog().reject();  // the window's close button and Escape
    Settle();
    EXPECT_TRUE(DialogOpen());
    EXPECT_EQ(MessageTexts(),
              std::vector<QString>{Text("wifi_config_checking_needed", kSectionMessage)});
    frame().quitButton()->click();
    Settle();
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(card_.Settings(), FullSettingsText());
}

TEST_F(SettingsDialogTest, WifiValidationRunsBeforeAnythingIsWritten) {
    ASSERT_TRUE(Open(FullSettingsText()));
    // A sensitivity change together with a four-letter SSID. The Wi-Fi check refuses the name,
    // switches to the Wi-Fi tab and shows its message, and the sensitivity change is not written
    // either.
    frame().sensitivityPage()->motionSlider()->SetValue(5);
    frame().wifiPage()->ssidField()->setText(QStringLiteral("abcd"));
    Save();
    EXPECT_TRUE(DialogOpen());
    EXPECT_EQ(frame().currentTab(), kTabWifi);
    EXPECT_EQ(frame().tabBar()->currentIndex(), kTabWifi);
    EXPECT_TRUE(frame().wifiPage()->isVisible());
    EXPECT_FALSE(frame().page(kTabBasic)->isVisible());
    EXPECT_EQ(MessageTexts(), std::vector<QString>{Text("cloud_ssid_is_wrong", kSectionMessage)});
    EXPECT_EQ(card_.Settings(), FullSettingsText());
}

TEST_F(SettingsDialogTest, WifiDefaultsSaveEmptyNameAndPassword) {
    ASSERT_TRUE(Open(FullSettingsText()));
    frame().SelectTab(kTabWifi);
    // ResetCurrentPage acts only on the selected Wi-Fi page. Saving then writes empty ap_ssid and
    // ap_pw lines in place.
    frame().ResetCurrentPage();
    EXPECT_TRUE(frame().wifiPage()->ssidField()->text().isEmpty());
    EXPECT_TRUE(frame().wifiPage()->passwordField()->text().isEmpty());
    Save();
    std::string bytes = card_.Settings();
    EXPECT_NE(bytes.find("ap_ssid=\r\nap_pw=\r\nWifiSleepMode=1\r\n"), std::string::npos) << bytes;
    // The other sections are untouched.
    EXPECT_NE(bytes.find("NORMALSENSOR1=5\r\n"), std::string::npos);
}

TEST_F(SettingsDialogTest, ViewerRowAloneWritesOnlyTheViewerSetting) {
    // The viewer's pip setting starts on, and choice 0 turns it off.
    settings_.WriteInt("video_pip", 1);
    settings_.SetVideoPip(true);
    ASSERT_TRUE(Open(FullSettingsText()));
    fs::file_time_type before = fs::last_write_time(card_.settingsFile());
    frame().viewerPage()->pipRow()->Choice(0)->click();
    // The viewer change alone makes closing count as having unsaved changes.
    EXPECT_FALSE(frame().CanClose());
    Save();
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(settings_.ReadInt("video_pip", -1), 0);
    EXPECT_FALSE(settings_.videoPip());
    // The viewer setting goes to settings_, while the card's file keeps both its bytes and its
    // time.
    EXPECT_EQ(card_.Settings(), FullSettingsText());
    EXPECT_EQ(fs::last_write_time(card_.settingsFile()), before);
}

// A save that cannot be written keeps the card's file as it was and the dialog open with the
// changes, and says why: the card was pulled, or it refuses changes. The trace log has a line
// for the message the user saw.
TEST_F(SettingsDialogTest, AFailedSaveKeepsTheOldFileNamesTheCauseAndStaysOpen) {
    struct Case {
        const char* name;
        const char* message;
        const char* traced;
    };
    // Each case pairs the message key the user sees with the text expected in the trace log.
    const Case cases[] = {
        {"card pulled", "save_card_gone", "card gone"},
        {"card write-protected", "save_card_protected", "card write-protected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.clear();
        ASSERT_TRUE(Open(FullSettingsText()));
        frame().systemPage()->volume()->SetValue(1);
        const fs::path config = card_.settingsFile().parent_path();
        const fs::path away = card_.root() / "away";
        {
            std::optional<WriteProtection> locked;
            if (c.message == std::string("save_card_gone")) {
                // Renaming the config folder away makes the settings file disappear while the
                // dialog holds its record.
                fs::rename(config, away);  // the card is gone while the dialog is open
            } else {
                locked.emplace(config);
                // Without a way to write-protect a folder here, the case cannot run and is
                // skipped.
                if (!locked->active()) GTEST_SKIP() << "no way to protect a folder here";
            }
            Save();
            // The folder is put back so the file can be read and compared. Leaving the block then
            // destroys any WriteProtection before the checks.
            if (fs::exists(away)) fs::rename(away, config);
        }
        EXPECT_TRUE(DialogOpen());
        EXPECT_EQ(MessageTexts(), std::vector<QString>{Text(c.message, kSectionTooltip)});
        EXPECT_EQ(card_.Settings(), FullSettingsText());
        EXPECT_FALSE(frame().CanClose()) << "the changes are still there to save again";
        // A missing trace file reads as empty, which fails both finds.
        const std::string trace = ReadWholeFile(settings_.traceFilePath()).value_or("");
        EXPECT_NE(trace.find("[CSetFwDlg::Save("), std::string::npos) << trace;
        EXPECT_NE(trace.find(c.traced), std::string::npos) << trace;
    }
}

TEST_F(SettingsDialogTest, RefusedCardShowsTheFailureAndStillCloses) {
    struct Case {
        const char* name;
        std::string version;
        bool settingsFile;
    };
    // Three ways identification refuses the card: another model, an empty model, or no config
    // file.
    const Case cases[] = {
        {"other model", VersionText("VO KX-TMQ5", "1.002"), true},
        {"no model", VersionText("", "1.002"), true},
        {"no settings file", VersionText("VO KX-TMQ4", "1.002"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.clear();
        card_.WriteVersion(c.version);
        card_.WriteSettings(FullSettingsText());
        if (!c.settingsFile) fs::remove(card_.settingsFile());
        bool opened = Reopen();
        EXPECT_FALSE(opened);
        // Once refused, the frame stays hidden and a single fw_version_invalid message is shown,
        // yet reject still closes the dialog.
        EXPECT_FALSE(frame().isVisible());
        EXPECT_EQ(MessageTexts(),
                  std::vector<QString>{Text("fw_version_invalid", kSectionTooltip)});
        EXPECT_TRUE(frame().CanClose());
        dialog().reject();
        Settle();
        EXPECT_FALSE(DialogOpen());
    }
}

TEST_F(SettingsDialogTest, MalformedSettingsFileOpensAndKeepsItsLines) {
    // An unclosed section header, a non-number, stray bytes, a line with no key, an overlong
    // number and a negative value.
    std::string junk(
        "[Tab1\r\nTimeZone=abc\r\n\xff\xfe\x01garbage\r\n=novalue\r\n[Tab2]\r\n"
        "NORMALSENSOR1=99999999999999\r\nMOTIONSENSOR=-7\r\n[Wifi]\r\nap_pw=zz\r\n");
    ASSERT_TRUE(Open(junk));
    frame().sensitivityPage()->normalSlider(1)->SetValue(6);
    Save();
    std::string bytes = card_.Settings();
    // Everything before [Tab2] comes back byte for byte.
    EXPECT_EQ(bytes.rfind("[Tab1\r\nTimeZone=abc\r\n\xff\xfe\x01garbage\r\n=novalue\r\n", 0), 0u);
    EXPECT_EQ(IniFile::FromBytes(bytes).GetInt("Tab2", "NORMALSENSOR2", -1), 6);
    // ap_pw=zz stays because only the sensitivity page changed.
    EXPECT_NE(bytes.find("ap_pw=zz\r\n"), std::string::npos) << "the Wi-Fi page was not saved";
}

TEST_F(SettingsDialogTest, ByteOrderMarkIsStrippedBeforeTheFirstSectionIsRead) {
    // Opening on text with a UTF-8 byte order mark: afterwards the card's file equals the plain
    // text without it. TimeZone is read as 900, so the first [Tab1] header was recognised.
    ASSERT_TRUE(Open("\xEF\xBB\xBF" + PlainSettingsText()));
    EXPECT_EQ(card_.Settings(), PlainSettingsText());
    EXPECT_EQ(frame().record().TimeZone, 900);
    EXPECT_TRUE(frame().CanClose());
}

TEST_F(SettingsDialogTest, WidthIsFixedAndHeightStopsAtItsMinimum) {
    ASSERT_TRUE(Open(FullSettingsText()));
    // A too-wide, a too-small and an in-between size. Each keeps kSetDevWidth and at least
    // kSetDevMinHeight, and the frame fills the dialog with a 6-pixel margin on every side.
    const QSize tries[] = {{800, 900}, {300, 200}, {560, 500}};
    for (QSize size : tries) {
        dialog().resize(size);
        EXPECT_EQ(dialog().width(), kSetDevWidth);
        EXPECT_GE(dialog().height(), kSetDevMinHeight);
        EXPECT_EQ(frame().geometry(), QRect(6, 6, dialog().width() - 12, dialog().height() - 12));
    }
    // Asking for less than the minimum height gives exactly the minimum.
    dialog().resize(560, 200);
    EXPECT_EQ(dialog().height(), kSetDevMinHeight);
}

// A vertical wheel step at (5, 5): -120 is one notch down and 120 one notch up.
QWheelEvent Wheel(int delta) {
    return QWheelEvent(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
}

TEST_F(SettingsDialogTest, PagesScrollByLinesAndTheWheelNeverMovesAnUnfocusedControl) {
    ASSERT_TRUE(Open(FullSettingsText()));
    dialog().resize(kSetDevWidth, kSetDevMinHeight);
    CKvnSetDlg* page = frame().page(kTabBasic);
    // At the minimum height the basic page is taller than its view, so it scrolls and shows its
    // bar. The largest scroll position equals the overflow.
    ASSERT_GT(page->contentHeight(), page->visibleHeight());
    EXPECT_TRUE(page->scrollBar()->isVisible());
    EXPECT_EQ(page->largestScrollPosition(), page->contentHeight() - page->visibleHeight());
    ValueSlider* slider = frame().basicPage()->frontBrightness();
    int value = slider->Value();
    QWheelEvent down = Wheel(-120);
    // A wheel event sent to the unfocused slider scrolls the page one line and moves the body up
    // by the same amount. The slider's value is left unchanged.
    QCoreApplication::sendEvent(slider->slider(), &down);
    EXPECT_EQ(page->scrollPosition(), kPageLineStep);
    EXPECT_EQ(slider->Value(), value);
    EXPECT_EQ(page->body()->y(), -kPageLineStep);
    QWheelEvent up = Wheel(120);
    QCoreApplication::sendEvent(page, &up);
    // Two notches up from one line stop at 0.
    QCoreApplication::sendEvent(page, &up);
    EXPECT_EQ(page->scrollPosition(), 0);
    // A taller window needs less scrolling; the position stays within the new range.
    page->ScrollTo(page->largestScrollPosition());
    dialog().resize(kSetDevWidth, kSetDevHeight);
    EXPECT_LE(page->scrollPosition(), page->largestScrollPosition());
}

TEST_F(SettingsDialogTest, FrameTitleAndTabsAreBuiltInOrder) {
    ASSERT_TRUE(Open(FullSettingsText()));
    // The title is the model cut of the version file's model, two blanks and the version.
    EXPECT_EQ(frame().titleControl()->text(),
              QString::fromStdString(ModelCut("VO KX-TMQ4")) + QStringLiteral("  V1.002"));
    // A longer model name in the version file still gives "KX-TMQ4" in the title.
    ASSERT_TRUE(Open(FullSettingsText(), VersionText("VO KX-TMQ4A", "1.2")));
    EXPECT_EQ(frame().titleControl()->text(), QStringLiteral("KX-TMQ4  V1.002"));
    // The tab texts come from the language table, except the last, and appear in this order.
    const QString tabs[kTabCount] = {Text("BASIC_SETTING", 0), Text("SENSITIVITY_SETTING", 0),
                                     Text("system", 2), Text("AUTH_SETTING", 0),
                                     QStringLiteral("Viewer")};
    ASSERT_EQ(frame().tabBar()->count(), kTabCount);
    for (int i = 0; i < kTabCount; ++i) EXPECT_EQ(frame().tabBar()->tabText(i), tabs[i]);
    EXPECT_EQ(dialog().windowTitle(), Text("setup", 0));
}

}  // namespace
}  // namespace kx::test
