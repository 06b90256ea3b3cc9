// The pages: how stored values show, the rules between controls, the defaults and what each
// page writes back.
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include "base/LanguageTable.h"
#include "camera/dialogs/SettingsDialogFixture.h"
#include "platform/IniFile.h"
#include "skin/SkinTestSupport.h"
#include "ui/PlayRequestEvent.h"
#include "ui/camera/CSetBasicNDlg.h"
#include "ui/camera/CSetEtcDlg.h"
#include "ui/camera/CSetSenseDlg.h"
#include "ui/camera/CSetWifiDlg.h"
#include "ui/camera/SettingsControls.h"
#include "ui/camera/TimeZoneTable.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnChkBut.h"
#include "ui/skin/CKvnEdit.h"

namespace kx::test {
namespace {

QString Text(const char* key, int section) {
    return SettingText(key, section);
}

// Parses the bytes written to the card and reads one integer key, passing -999 to GetInt as its
// third argument, a value none of the expected results below takes.
int Saved(const std::string& bytes, const char* section, const char* key) {
    return IniFile::FromBytes(bytes).GetInt(section, key, -999);
}

// The expectations show a zone value read as hours times 100 plus minutes: 900 gives " +9:00" and
// -930 gives " -9:30". The text keeps a leading blank, -1100 is the first table entry (index 0),
// and 945 is not in the table, so its index is -1.
TEST(TimeZoneTable, TextsAndIndexes) {
    EXPECT_EQ(kTimeZones[kDefaultTimeZoneIndex], 900);
    EXPECT_EQ(TimeZoneText(900), QStringLiteral(" +9:00"));
    EXPECT_EQ(TimeZoneText(-930), QStringLiteral(" -9:30"));
    EXPECT_EQ(TimeZoneText(0), QStringLiteral(" +0:00"));
    EXPECT_EQ(TimeZoneText(-1100), QStringLiteral(" -11:00"));
    EXPECT_EQ(TimeZoneIndex(-1100), 0);
    EXPECT_EQ(TimeZoneIndex(945), -1);
}

// Each case restores the defaults from a different stored zone and checks the time check box, the
// zone, the GPS time mode and how many messages were shown.
TEST_F(SettingsDialogTest, BasicDefaultsTimeRule) {
    struct Case {
        const char* stored;
        bool timeCheckAfter;
        bool message;
    };
    // With +9:00, GPS time and no daylight saving stored, the time stays off and nothing is
    // said; from another zone the defaults set +9:00 and warn about the backup.
    const Case cases[] = {{"TimeZone=900", false, false}, {"TimeZone=0", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The message list is shared by the fixture, so it is cleared for each case; otherwise the
        // second case would count the first one's messages.
        messages_.clear();
        ASSERT_TRUE(Open(Replace(PlainSettingsText(), "TimeZone=900", c.stored)));
        CSetBasicNDlg* basic = frame().basicPage();
        basic->ResetToDefaults();
        EXPECT_EQ(basic->timeCheck()->isChecked(), c.timeCheckAfter);
        EXPECT_EQ(basic->zoneList()->currentIndex(), kDefaultTimeZoneIndex);
        EXPECT_EQ(basic->timeMode()->Value(), kTimeModeGps);
        EXPECT_EQ(messages_.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(messages_[0].text, Text("back_up_all_before_changing_the_setting", 2));
            EXPECT_EQ(messages_[0].style, 64);
        }
        // After the reset the front brightness row shows 3, whatever the stored text held.
        EXPECT_EQ(basic->frontBrightness()->valueLabel()->text(), QStringLiteral("3"));
    }
}

// Stored values that no control can show are mapped when the page opens, which marks the page
// changed. SpeedUnit=1 shows as display_off and saves as 2. Zone 945 is not in the table, so the
// list falls to index 0 and saves -1100. ImageSetting=1 leaves no resolution selected (-1) and
// saves 255. RecordTime=3 leaves no segment selected and saves 0.
TEST_F(SettingsDialogTest, BasicStoredValuesShowAndSaveBackMapped) {
    std::string text = Replace(PlainSettingsText(), "SpeedUnit=0", "SpeedUnit=1");
    text = Replace(text, "TimeZone=900", "TimeZone=945");
    text = Replace(text, "TimeSet=0", "TimeSet=1");
    text = Replace(text, "ImageSetting=0", "ImageSetting=1");
    text = Replace(text, "RecordTime=1", "RecordTime=3");
    ASSERT_TRUE(Open(text));
    CSetBasicNDlg* basic = frame().basicPage();
    EXPECT_EQ(basic->speedUnitList()->currentText(), Text("display_off", 0));
    EXPECT_EQ(basic->zoneList()->currentIndex(), 0);
    EXPECT_EQ(basic->resolutionList()->currentIndex(), -1);
    EXPECT_EQ(basic->segmentIndex(), -1);
    EXPECT_FALSE(basic->IsUnchanged());
    Save();
    std::string bytes = card_.Settings();
    EXPECT_EQ(Saved(bytes, "Tab1", "SpeedUnit"), 2);
    EXPECT_EQ(Saved(bytes, "Tab1", "TimeZone"), -1100);
    EXPECT_EQ(Saved(bytes, "Tab1", "ImageSetting"), 255);
    EXPECT_EQ(Saved(bytes, "Tab1", "RecordTime"), 0);
}

// With the plain settings the time check box starts off, so the time mode, zone list and date
// picker start disabled.
TEST_F(SettingsDialogTest, BasicEnablingRules) {
    ASSERT_TRUE(Open(PlainSettingsText()));
    CSetBasicNDlg* basic = frame().basicPage();
    EXPECT_FALSE(basic->timeMode()->isEnabled());
    EXPECT_FALSE(basic->zoneList()->isEnabled());
    EXPECT_FALSE(basic->datePicker()->isEnabled());
    // Turning the time setting on shows exactly one backup warning and enables the mode and the
    // zone, but not the pickers, because the mode is still GPS.
    basic->timeCheck()->click();
    EXPECT_EQ(MessageTexts(),
              std::vector<QString>{Text("back_up_all_before_changing_the_setting", 2)});
    EXPECT_TRUE(basic->timeMode()->isEnabled());
    EXPECT_TRUE(basic->zoneList()->isEnabled());
    EXPECT_FALSE(basic->datePicker()->isEnabled());
    // Manual mode hands input to the date and time pickers and disables the zone list and its
    // label.
    basic->timeMode()->Choice(kTimeModeManual)->click();
    EXPECT_TRUE(basic->datePicker()->isEnabled());
    EXPECT_TRUE(basic->timePicker()->isEnabled());
    EXPECT_FALSE(basic->zoneList()->isEnabled());
    EXPECT_FALSE(basic->zoneLabel()->isEnabled());

    EXPECT_TRUE(basic->overwriteCheck()->isEnabled());
    // Choice 0 of the lock-event row disables the overwrite check box.
    basic->lockEvent()->Choice(0)->click();
    EXPECT_FALSE(basic->overwriteCheck()->isEnabled());
    // A list change warns about the backup.
    messages_.clear();
    basic->qualityList()->setCurrentIndex(2);
    EXPECT_EQ(messages_.size(), 1u);
}

// The rows shown depend on the firmware and the model option. On 1.000 the lock rows are hidden
// and voice is shown. On 1.001 with "sg" the lock rows are shown and voice is hidden. With "SG"
// voice is shown again, so the option is matched with its case. isVisibleTo checks visibility
// within the page, whichever tab is current.
TEST_F(SettingsDialogTest, BasicRowsFollowFirmwareAndModelOption) {
    struct Case {
        const char* version;
        const char* option;
        bool lockShown;
        bool voiceShown;
    };
    const Case cases[] = {
        {"1.000", "", false, true}, {"1.001", "sg", true, false}, {"1.001", "SG", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + c.option);
        ASSERT_TRUE(Open(PlainSettingsText(), VersionText("VO KX-TMQ4", c.version, c.option)));
        CSetBasicNDlg* basic = frame().basicPage();
        EXPECT_EQ(basic->lockEvent()->isVisibleTo(basic), c.lockShown);
        EXPECT_EQ(basic->overwriteCheck()->isVisibleTo(basic), c.lockShown);
        EXPECT_EQ(basic->voiceRecord()->isVisibleTo(basic), c.voiceShown);
    }
    // Firmware 1.000 neither reads nor writes the lock keys.
    std::string text = Replace(PlainSettingsText(), "LockEvent=1", "LockEvent=7");
    // LockEvent=7 is stored under firmware 1.000. The night-vision click gives Save a change to
    // write, and the saved file must still hold 7 while NightVision becomes 0.
    ASSERT_TRUE(Open(text, VersionText("VO KX-TMQ4", "1.000")));
    frame().basicPage()->nightVision()->Choice(0)->click();
    Save();
    EXPECT_EQ(Saved(card_.Settings(), "Tab1", "LockEvent"), 7);
    EXPECT_EQ(Saved(card_.Settings(), "Tab1", "NightVision"), 0);
}

// SetTime is stored as twelve digits, year, month, day, hour and minute: 202403051407 shows as " Y
// 2024 M 03 D 05" and " H 14 M 07". Setting 9:05 writes 202403050905, keeping the date.
TEST_F(SettingsDialogTest, ManualTimeIsShownAndWrittenInTheCameraFormat) {
    std::string text = Replace(PlainSettingsText(), "GpsSync=1", "GpsSync=0");
    text = Replace(text, "TimeSet=0", "TimeSet=1");
    text = Replace(text, "SetTime=\r\n", "SetTime=202403051407\r\n");
    ASSERT_TRUE(Open(text));
    CSetBasicNDlg* basic = frame().basicPage();
    EXPECT_EQ(basic->datePicker()->text(), QStringLiteral(" Y 2024 M 03 D 05"));
    EXPECT_EQ(basic->timePicker()->text(), QStringLiteral(" H 14 M 07"));
    EXPECT_TRUE(basic->IsUnchanged());
    basic->timePicker()->setTime(QTime(9, 5));
    Save();
    EXPECT_EQ(IniFile::FromBytes(card_.Settings()).GetString("Tab1", "SetTime", "", 13),
              "202403050905");
}

// Each case stores a time that names no valid moment: month 13 with hour 12 and minute 99, an
// empty value, and a date without a time. In each the picker shows today's date, and the page
// counts as unchanged until the user sets a date.
TEST_F(SettingsDialogTest, StoredTimeThatNamesNoTimeCountsAsUnchangedUntilEdited) {
    for (const char* stored : {"SetTime=202413311299", "SetTime=", "SetTime=20240101"}) {
        SCOPED_TRACE(stored);
        std::string text = Replace(PlainSettingsText(), "GpsSync=1", "GpsSync=0");
        text = Replace(text, "TimeSet=0", "TimeSet=1");
        text = Replace(text, "SetTime=", stored);
        ASSERT_TRUE(Open(text));
        CSetBasicNDlg* basic = frame().basicPage();
        EXPECT_EQ(basic->datePicker()->date(), QDate::currentDate());
        EXPECT_TRUE(basic->IsUnchanged());
        basic->datePicker()->setDate(QDate(2030, 6, 1));
        EXPECT_FALSE(basic->IsUnchanged());
    }
}

// The scheduled-reboot choice enables the reboot time field: choice 0 disables it and choice 1
// enables it again. The page is then saved three times, with the volume set to 1, 2 and 3, to
// check that values with no visible row survive repeated saves.
TEST_F(SettingsDialogTest, SystemDefaultsAndHiddenRowsKeptThroughSaves) {
    ASSERT_TRUE(Open(FullSettingsText()));
    CSetEtcDlg* system = frame().systemPage();
    EXPECT_TRUE(system->rebootTime()->isEnabled());
    system->scheduledReboot()->Choice(0)->click();
    EXPECT_FALSE(system->rebootTime()->isEnabled());
    system->scheduledReboot()->Choice(1)->click();
    system->volume()->SetValue(1);
    Save();
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Reopen());
        frame().systemPage()->volume()->SetValue(round + 2);
        Save();
    }
    std::string bytes = card_.Settings();
    EXPECT_EQ(Saved(bytes, "Tab3", "kmLimit"), 120);
    EXPECT_EQ(Saved(bytes, "Tab3", "mileLimit"), 75);
    EXPECT_EQ(Saved(bytes, "Tab3", "NORMALLED"), 0);
    EXPECT_EQ(Saved(bytes, "Tab3", "RearLED"), 1);
    EXPECT_EQ(Saved(bytes, "Tab3", "SpeedAlert"), 2);
    EXPECT_EQ(IniFile::FromBytes(bytes).GetString("Tab3", "userString", "", 21), "Fleet 7");
    // The volume from the last round (round 1 gives 1 + 2 = 3) is written, while kmLimit,
    // mileLimit, the LED keys and userString keep their stored values.
    EXPECT_EQ(Saved(bytes, "Tab3", "VOLUME"), 3);

    ASSERT_TRUE(Reopen());
    frame().SelectTab(kTabSystem);
    // Resetting only the system page writes its defaults (kmLimit 0, reboot time 3 and so on), but
    // the hidden RearLED row keeps its stored 1.
    frame().ResetCurrentPage();
    Save();
    bytes = card_.Settings();
    EXPECT_EQ(Saved(bytes, "Tab3", "PARKINGLED"), 0);
    EXPECT_EQ(Saved(bytes, "Tab3", "RECLED"), 1);
    EXPECT_EQ(Saved(bytes, "Tab3", "VOLUME"), 3);
    EXPECT_EQ(Saved(bytes, "Tab3", "ScheduledRebootTime"), 3);
    EXPECT_EQ(Saved(bytes, "Tab3", "SPEEDALERTVOICE"), 0);
    EXPECT_EQ(Saved(bytes, "Tab3", "kmLimit"), 0);
    EXPECT_EQ(Saved(bytes, "Tab3", "RearLED"), 1) << "the hidden LED rows keep their values";
}

// Limits are clamped as the digits are typed: km 350 becomes 299 and 298 stays, while miles 250
// becomes 199. After the loop, choice 1 is the last one selected, so SpeedAlert saves as 1.
TEST_F(SettingsDialogTest, SpeedLimitsAreClampedAsTyped) {
    ASSERT_TRUE(Open(FullSettingsText()));
    CSetEtcDlg* system = frame().systemPage();
    system->speedAlert()->Choice(0)->click();
    system->speedAlert()->Choice(1)->click();
    struct Case {
        CKvnEdit* field;
        int choice;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {{system->kmLimitField(), 0, "350", "299"},
                          {system->kmLimitField(), 0, "298", "298"},
                          {system->mileLimitField(), 1, "250", "199"}};
    for (const Case& c : cases) {
        // Choice 0 enables the km field and choice 1 enables the mile field, so each case selects
        // its unit before it types.
        system->speedAlert()->Choice(c.choice)->click();
        ASSERT_TRUE(c.field->isEnabled());
        c.field->clear();
        QTest::keyClicks(c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.field->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    // The overlay text takes only the camera's characters, at most 20, once it is edited.
    CKvnEdit* user = system->userTextField();
    user->clear();
    // The space and the "!" are refused, leaving "Car7#(x)" (8 characters). Only 12 of the 20 z's
    // then fit before the limit of 20.
    QTest::keyClicks(user, QStringLiteral("Car 7#!(x)") + QString(20, QLatin1Char('z')));
    EXPECT_EQ(user->text(), QStringLiteral("Car7#(x)zzzzzzzzzzzz"));
    Save();
    EXPECT_EQ(IniFile::FromBytes(card_.Settings()).GetString("Tab3", "userString", "", 21),
              "Car7#(x)zzzzzzzzzzzz");
    EXPECT_EQ(Saved(card_.Settings(), "Tab3", "kmLimit"), 298);
    EXPECT_EQ(Saved(card_.Settings(), "Tab3", "mileLimit"), 199);
    EXPECT_EQ(Saved(card_.Settings(), "Tab3", "SpeedAlert"), 1);
}

// The cases show the SSID must be 5 to 32 characters and the password 8 to 32. Both fields empty
// is accepted. When both are wrong, only the SSID message is shown, so the SSID is checked first.
TEST_F(SettingsDialogTest, WifiLengthRules) {
    ASSERT_TRUE(Open(FullSettingsText()));
    CSetWifiDlg* wifi = frame().wifiPage();
    struct Case {
        int ssid;
        int password;
        const char* message;  // nullptr: accepted
    };
    const Case cases[] = {{4, 8, "cloud_ssid_is_wrong"},
                          {5, 8, nullptr},
                          {0, 0, nullptr},
                          {5, 7, "wifi_password_8_32_error"},
                          {1, 32, "cloud_ssid_is_wrong"},
                          {32, 32, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ssid << "/" << c.password);
        messages_.clear();
        wifi->ssidField()->setText(QString(c.ssid, QLatin1Char('s')));
        wifi->passwordField()->setText(QString(c.password, QLatin1Char('p')));
        EXPECT_EQ(wifi->Validate(), c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(MessageTexts(), std::vector<QString>{Text(c.message, kSectionMessage)});
        } else {
            EXPECT_TRUE(messages_.empty());
        }
    }
    // A 33rd character cannot be typed into either field.
    for (QLineEdit* field : {wifi->ssidField(), static_cast<QLineEdit*>(wifi->passwordField())}) {
        // Filling the field to 32 characters and placing the cursor at the end makes the typed "y"
        // an attempt at a 33rd character, which the field refuses.
        field->setText(QString(32, QLatin1Char('x')));
        field->setFocus();
        field->end(false);
        QTest::keyClicks(field, QStringLiteral("y"));
        EXPECT_EQ(field->text().size(), 32);
    }
}

TEST_F(SettingsDialogTest, WifiPasswordRoundTripsAndIsMasked) {
    ASSERT_TRUE(Open(FullSettingsText()));
    CSetWifiDlg* wifi = frame().wifiPage();
    EXPECT_EQ(wifi->passwordField()->text().toStdString(), kFixturePassword);
    // Masked, the field shows one mask character for each character of the stored password. The
    // show-password button then reveals the real text.
    EXPECT_EQ(wifi->passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(wifi->passwordField()->displayText(),
              QString(static_cast<qsizetype>(kFixturePassword.size()), QChar(kPasswordMask)));
    wifi->showPassword()->click();
    EXPECT_EQ(wifi->passwordField()->displayText().toStdString(), kFixturePassword);
    wifi->passwordField()->setText(QStringLiteral("another pass"));
    // Blanks at the ends of the SSID cannot be kept by the file: they are dropped, not refused.
    wifi->ssidField()->setText(QStringLiteral("  My car 7 "));
    // The new password and the padded SSID are saved, then read back after reopening. The SSID
    // comes back without its outer blanks.
    Save();
    ASSERT_TRUE(Reopen());
    EXPECT_EQ(frame().wifiPage()->passwordField()->text(), QStringLiteral("another pass"));
    EXPECT_EQ(frame().wifiPage()->ssidField()->text(), QStringLiteral("My car 7"));
}

// The main view as the sensitivity page reaches it: records the play requests it is handed.
class PlayRequestRecorder : public QObject {
  public:
    // The play requests received, in the order they arrived.
    std::vector<PlayRequest> requests;

  protected:
    // Only play-request events are recorded and reported as handled; every other event goes to
    // QObject, so normal object events keep working.
    bool event(QEvent* event) override {
        if (event->type() != PlayRequestEvent::EventType()) return QObject::event(event);
        requests.push_back(static_cast<PlayRequestEvent*>(event)->request());
        return true;
    }
};

TEST_F(SettingsDialogTest, AdvancedSensitivityRequestAndResult) {
    ASSERT_TRUE(Open(FullSettingsText()));
    PlayRequestRecorder owner;
    // A separate page is built with the recorder as its owner, so any play requests it sends land
    // in owner.requests instead of the fixture's dialog.
    CSetSenseDlg page(frame().model(), &owner, 1, nullptr);
    CameraConfig record = frame().record();
    page.Fill(record);
    CSetSenseDlg* sense = &page;
    // Absent until the advanced dialog is there to answer.
    EXPECT_FALSE(sense->advancedButton(0)->isVisibleTo(sense));
    sense->SetAdvancedAvailable(true);
    EXPECT_TRUE(sense->advancedButton(0)->isVisibleTo(sense));
    QSignalSpy requests(sense, &CSetSenseDlg::advancedRequested);
    // One click sends the owner a close request for the playing recording, then emits
    // advancedRequested with the group and its three current values, 40, 30 and 20.
    sense->advancedButton(kSensitivityGroupParking)->click();
    ASSERT_EQ(requests.size(), 1);
    // Playback stops first: the owner is asked to close the playing recording.
    ASSERT_EQ(owner.requests.size(), 1u);
    EXPECT_EQ(owner.requests[0].kind, PlayRequest::Kind::Close);
    EXPECT_TRUE(owner.requests[0].forgetPlayingRow);
    EXPECT_EQ(requests[0][0].toInt(), kSensitivityGroupParking);
    EXPECT_EQ((requests[0][1].value<std::array<int, 3>>()), (std::array<int, 3>{40, 30, 20}));
    // The result is shown in tens: 57 gives 5, 100 gives 10, and 0 shows the "off" text. The
    // normal group's first slider is checked to still read 5.
    sense->ApplyAdvancedResult(kSensitivityGroupParking, {57, 100, 0});
    EXPECT_EQ(sense->parkingSlider(0)->Value(), 5);
    EXPECT_EQ(sense->parkingSlider(1)->Value(), 10);
    EXPECT_EQ(sense->parkingSlider(2)->valueLabel()->text(), Text("off", 0));
    EXPECT_EQ(sense->normalSlider(0)->Value(), 5);
}

}  // namespace
}  // namespace kx::test
