/*
 * Builds the Wi-Fi page: a login group with the access point name, a masked password field with a
 * show-password box, and a sleep-mode Off/On row. Validate refuses an SSID of 1 ... 4 characters
 * or a password of 1 ... 7, but lets either field be empty. The record hooks move the texts as
 * UTF-8 cut to the record's capacity, with the SSID also stripped of blanks. The comparison uses
 * the same saved forms, so an edit that would save the same bytes does not count as a change.
 */
#include "ui/camera/CSetWifiDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "base/LanguageTable.h"
#include "platform/Utf8Text.h"
#include "ui/camera/SettingsControls.h"
#include "ui/skin/CKvnChkBut.h"
#include "ui/skin/CKvnEdit.h"
#include "ui/skin/CMsgBox.h"

namespace kx {

namespace {

constexpr int kPasswordFilter = 0;  // printable ASCII, copy and paste

QString Label(const char* key) {
    return SettingText(key, kSectionLabel);
}

// The UTF-8 form of a field's text as the record holds it: at most 32 bytes, cut on a
// character boundary.
std::string FieldUtf8(const QLineEdit* field) {
    // The password keeps its blanks; only the byte cut applies.
    std::string text = field->text().toStdString();
    return std::string(CutUtf8(text, kAccessPointNameCapacity));
}

// The SSID as it is saved: the settings file cannot keep blanks at either end of a text, so
// they are dropped (also those a cut leaves at its end).
std::string SsidUtf8(const QLineEdit* field) {
    // Trimming first means " home " saves as "home", so with the record holding "home"
    // ControlsEqualRecord sees no change.
    std::string text = field->text().trimmed().toStdString();
    text = std::string(CutUtf8(text, kAccessPointNameCapacity));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

}  // namespace

CSetWifiDlg::CSetWifiDlg(const ModelDescriptor& model, int scale, QWidget* parent)
    : CKvnSetDlg(model, scale, parent) {
    setAccessibleName(QStringLiteral("CSetWifiDlg"));
    auto* login = new SettingsGroup(Label("AP_AUTH_SETTING_TITLE_LOGIN"), scale_, body());
    ssid_ = new QLineEdit(login);
    ssid_->setMaxLength(kWifiTextLimit);
    login->AddRow(Label("wifi_auth_ssid_text"), ssid_);
    password_ = new CKvnEdit(login);
    password_->SetFilter(kPasswordFilter);
    password_->SetLimit(kWifiTextLimit);
    password_->setMaxLength(kWifiTextLimit);
    login->AddRow(Label("password"), password_);
    auto* type = new QLabel(Label("wifi_auth_type"), login);
    type->setObjectName(QStringLiteral("hint"));
    type->setWordWrap(true);
    login->grid()->addWidget(type, login->grid()->rowCount(), 1);
    show_ = new CKvnChkBut(login);
    show_->setText(Label("show_password"));
    show_->setAccessibleName(Label("show_password"));
    login->grid()->addWidget(show_, login->grid()->rowCount(), 1);
    column()->addWidget(login);

    auto* sleepGroup = new SettingsGroup(Label("WIFI_SETTING_CONF_SLEEPMODE"), scale_, body());
    sleep_ = MakeOffOnRow(Label("WIFI_SETTING_CONF_SLEEPMODE"), scale_, sleepGroup);
    sleepGroup->AddRow(Label("WIFI_SETTING_CONF_SLEEPMODE"), sleep_);
    auto* summary = new QLabel(Label("WIFI_SETTING_CONF_SLEEPMODE_SUMMARY"), sleepGroup);
    summary->setObjectName(QStringLiteral("hint"));
    summary->setWordWrap(true);
    sleepGroup->AddWide(summary);
    column()->addWidget(sleepGroup);

    // Called before the toggle is connected, so the field starts masked with its description set,
    // matching the unchecked box.
    ShowPasswordInClear(false);
    connect(show_, &QAbstractButton::toggled, this, &CSetWifiDlg::ShowPasswordInClear);
    FinishLayout();
}

void CSetWifiDlg::ShowPasswordInClear(bool clear) {
    password_->setEchoMode(clear ? QLineEdit::Normal : QLineEdit::Password);
    // Masked, the field tells assistive tools nothing of the password.
    password_->setAccessibleDescription(clear ? QString() : Label("password"));
    password_->update();
}

bool CSetWifiDlg::Validate() {
    // Lengths count the UTF-16 units of the typed text, not the saved UTF-8 bytes, and an empty
    // field passes.
    qsizetype ssidLength = ssid_->text().size();
    // The SSID is checked first, so at most one message shows per attempt even when both fields
    // are too short.
    if (ssidLength > 0 && ssidLength < kShortestSsid) {
        ssid_->setFocus();
        ssid_->selectAll();
        ShowSettingsMessage(this, SettingText("cloud_ssid_is_wrong", kSectionMessage),
                            kMsgBoxExclamation);
        return false;
    }
    qsizetype passwordLength = password_->text().size();
    if (passwordLength > 0 && passwordLength < kShortestPassword) {
        password_->setFocus();
        password_->selectAll();
        ShowSettingsMessage(this, SettingText("wifi_password_8_32_error", kSectionMessage),
                            kMsgBoxExclamation);
        return false;
    }
    return true;
}

void CSetWifiDlg::RecordToControls(const CameraConfig& record) {
    ssid_->setText(QString::fromUtf8(record.ap_ssid.view()));
    password_->setText(QString::fromUtf8(record.ap_pw.view()));
    sleep_->SetValue(record.WifiSleepMode);
}

bool CSetWifiDlg::ControlsEqualRecord(const CameraConfig& record) const {
    return StoredIndex(sleep_->Value()) == record.WifiSleepMode &&
           SsidUtf8(ssid_) == record.ap_ssid.view() && FieldUtf8(password_) == record.ap_pw.view();
}

void CSetWifiDlg::ControlsToRecord(CameraConfig& record) const {
    record.WifiSleepMode = static_cast<std::uint8_t>(StoredIndex(sleep_->Value()));
    record.ap_ssid.Assign(SsidUtf8(ssid_));
    record.ap_pw.Assign(FieldUtf8(password_));
}

void CSetWifiDlg::ResetToDefaults() {
    ssid_->clear();
    password_->clear();
    // Index 1 is On in the Off/On row.
    sleep_->SetValue(1);
}

}  // namespace kx
