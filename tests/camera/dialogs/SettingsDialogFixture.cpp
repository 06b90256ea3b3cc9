/*
 * Prepares each settings test: viewer settings are loaded from a temporary folder, and every
 * message box is routed into messages_ together with its style. Open writes the card's version and
 * config files, then Reopen builds a new CSetDevDlg over them and shows it before identification
 * runs. Save and Settle push queued events through, so a close the dialog posted has happened
 * before a test checks it. TearDown destroys the dialog while the message hook is still set.
 */
#include "camera/dialogs/SettingsDialogFixture.h"

#include <QCoreApplication>

#include "ui/camera/SettingsControls.h"

namespace kx::test {

// Every key of the four sections, with CRLF line ends. The Tab2 values match those the defaults
// test expects.
std::string PlainSettingsText() {
    return "[Tab1]\r\nTimeZone=900\r\nTimeSet=0\r\nSetTime=\r\nDaylight=0\r\nGpsSync=1\r\n"
           "ImageSetting=0\r\nVideoQuality=0\r\nNightVision=1\r\nFrontBrightness=2\r\n"
           "RearBrightness=2\r\nRecordTime=1\r\nLockEvent=1\r\nOverwriteLock=1\r\n"
           "NormalRecord=1\r\nVoiceRecord=1\r\nDateDisplay=1\r\nSpeedUnit=0\r\n"
           "AutoParking=1\r\nRearRotate=0\r\nFrontRotate=0\r\n"
           "[Tab2]\r\nNORMALSENSOR1=2\r\nNORMALSENSOR2=3\r\nNORMALSENSOR3=3\r\n"
           "PARKINGSENSOR1=8\r\nPARKINGSENSOR2=8\r\nPARKINGSENSOR3=8\r\nMOTIONSENSOR=2\r\n"
           "[Tab3]\r\nRECLED=1\r\nNORMALLED=1\r\nPARKINGLED=1\r\nSTARTVOICE=1\r\n"
           "NORMALSTARTVOICE=1\r\nEVENTSTARTVOICE=1\r\nCHANGERECORDMODEVOICE=1\r\nENDVOICE=1\r\n"
           "PARKINGEVENTVOICE=1\r\nSPEEDALERTVOICE=0\r\nVOLUME=3\r\nSpeedAlert=2\r\n"
           "kmLimit=0\r\nmileLimit=0\r\nScheduledReboot=1\r\nScheduledRebootTime=3\r\n"
           "userString=\r\nRearLED=0\r\n"
           "[Wifi]\r\nap_ssid=\r\nap_pw=\r\nWifiSleepMode=1\r\n";
}

void SettingsDialogTest::SetUp() {
    settings_.Load({documents_.path(), documents_.path(), BinDir()}, "1.00", 1);
    // Each shown message is recorded with its style, and 1 is handed back to the dialog as the
    // answer.
    SetSettingsMessageHandler([this](QWidget*, const QString& text, int style) {
        messages_.push_back({text, style});
        return 1;
    });
}

void SettingsDialogTest::TearDown() {
    // The dialog is destroyed before the hook is cleared, so anything shown during its teardown is
    // still recorded.
    dialog_.reset();
    SetSettingsMessageHandler({});
}

bool SettingsDialogTest::Open(const std::string& settings, const std::string& version) {
    card_.WriteVersion(version);
    card_.WriteSettings(settings);
    return Reopen();
}

bool SettingsDialogTest::Reopen() {
    // A new dialog replaces the previous one. It is shown before Identify, whose result tells
    // whether the card was accepted.
    dialog_ = std::make_unique<CSetDevDlg>(nullptr, card_.root(), &settings_, 1);
    dialog_->show();
    return dialog_->Identify();
}

void SettingsDialogTest::Save() {
    frame().Save();
    Settle();
}

void SettingsDialogTest::Settle() {
    // Posted events are sent first and then the remaining ones are processed, so a queued close
    // actually runs.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

std::vector<QString> SettingsDialogTest::MessageTexts() const {
    std::vector<QString> texts;
    for (const ShownMessage& message : messages_) texts.push_back(message.text);
    return texts;
}

}  // namespace kx::test
