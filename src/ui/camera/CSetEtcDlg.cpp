/*
 * Builds the System page: LED rows, voice-guidance check boxes, a volume slider with
 * quieter/louder hints and a scheduled-reboot switch with its hour list, plus hidden controls for
 * the fields kept without rows. RecordToControls, ControlsEqualRecord and ControlsToRecord map
 * between these controls and CameraConfig fields, using the same offsets in every direction; for
 * example, the stored reboot hour is the list index plus one. UpdateEnabling ties the hour list to
 * the reboot switch and each speed limit to the speed-alert unit, and runs after construction,
 * filling and reset. The overlay text is passed back byte for byte unless the user edits it.
 */
#include "ui/camera/CSetEtcDlg.h"

#include <QIntValidator>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>

#include "base/LanguageTable.h"
#include "platform/Utf8Text.h"
#include "ui/camera/SettingsControls.h"
#include "ui/skin/CKvnChkBut.h"
#include "ui/skin/CKvnEdit.h"

namespace kx {

namespace {

constexpr int kUserTextFilter = 3;  // letters, digits and # $ ' ( ) + - / : ; \ _
constexpr int kUserTextLimit = 20;

// Label reads the tooltip section and CameraLabel the label section. The voice loop chooses
// between them by key.
QString Label(const char* key) {
    return SettingText(key, kSectionTooltip);
}
QString CameraLabel(const char* key) {
    return SettingText(key, kSectionLabel);
}

// A number field that turns a value above its maximum into the maximum as it is typed.
CKvnEdit* LimitField(const QString& name, int maximum, QWidget* parent) {
    // The validator admits 0 to 99999 and SetLimit allows five characters. The connection then
    // clamps to the field's own maximum: with 299, typing "350" leaves "299". Only textEdited
    // triggers it, so setText from a stored record is not clamped and the clamp's own setText does
    // not re-enter.
    auto* field = new CKvnEdit(parent);
    field->setAccessibleName(name);
    field->setValidator(new QIntValidator(0, 99999, field));
    field->SetLimit(5);
    QObject::connect(field, &QLineEdit::textEdited, field, [field, maximum](const QString& text) {
        if (text.toInt() > maximum) field->setText(QString::number(maximum));
    });
    return field;
}

// Empty or non-numeric text gives 0, because QString::toInt returns 0 on failure.
int FieldNumber(const CKvnEdit* field) {
    return field->text().toInt();
}

}  // namespace

CSetEtcDlg::CSetEtcDlg(const ModelDescriptor& model, int scale, QWidget* parent)
    : CKvnSetDlg(model, scale, parent) {
    setAccessibleName(QStringLiteral("CSetEtcDlg"));
    auto* leds = new SettingsGroup(Label("led_mark"), scale_, body());
    recLed_ = MakeOffOnRow(Label("led_rec_status"), scale_, leds);
    leds->AddRow(Label("led_rec_status"), recLed_);
    parkingLed_ = MakeOffOnRow(Label("led_front_park"), scale_, leds);
    leds->AddRow(Label("led_front_park"), parkingLed_);
    // These two rows belong to the page rather than a group and stay hidden. They exist only so
    // the record's two LED values go back unchanged.
    normalLed_ = MakeOffOnRow(QStringLiteral("NORMALLED"), scale_, this);
    rearLed_ = MakeOffOnRow(QStringLiteral("RearLED"), scale_, this);
    normalLed_->hide();
    rearLed_->hide();
    column()->addWidget(leds);

    auto* speaker = new SettingsGroup(CameraLabel("ETCETERA_SETTING_SPEAKER"), scale_, body());
    // Indexed by the Voice enum, so the order must match it. The nullptr at kSpeedAlert marks the
    // one voice without a visible check box.
    const char* voiceKeys[kVoiceCount] = {"ETCETERA_SETTING_CONF_VERBALGUIDESTART",
                                          "ETCETERA_SETTING_CONF_NORMALRECORDSTART",
                                          "ETCETERA_SETTING_CONF_EVENTRECORDSTART",
                                          "ETCETERA_SETTING_CONF_RECORDMODECHANGE",
                                          "ETCETERA_SETTING_CONF_VERBALGUIDEEND",
                                          nullptr,
                                          "park_impact_detect"};
    for (int voice = 0; voice < kVoiceCount; ++voice) {
        const char* key = voiceKeys[voice];
        voices_[voice] = new CKvnChkBut(speaker);
        if (!key) {
            voices_[voice]->setAccessibleName(QStringLiteral("SPEEDALERTVOICE"));
            voices_[voice]->hide();  // the speed-alert beep has no row in this viewer
            continue;
        }
        // Keys that start with an uppercase letter come from the label section, the others from
        // the tooltip section. For example, "ETCETERA_SETTING_CONF_ENDVOICE"-style keys use
        // CameraLabel and "park_impact_detect" uses Label.
        QString text = key[0] >= 'A' && key[0] <= 'Z' ? CameraLabel(key) : Label(key);
        voices_[voice]->setText(text);
        voices_[voice]->setAccessibleName(text);
        speaker->AddWide(voices_[voice]);
    }
    QString volumeName = CameraLabel("ETCETERA_SETTING_VOLUME");
    // Range 0 to 5; 0 is shown with the "off" text instead of a digit.
    volume_ = new ValueSlider(
        volumeName, 0, 5,
        [](int value) {
            return value == 0 ? SettingText("off", kSectionLabel) : QString::number(value);
        },
        scale_, speaker);
    speaker->AddRow(volumeName, volume_);
    auto* ends = new QWidget(speaker);
    auto* endsRow = new QHBoxLayout(ends);
    endsRow->setContentsMargins(0, 0, 48 * scale_, 0);
    auto* quieter = new QLabel(Label("quieter"), ends);
    auto* louder = new QLabel(Label("louder"), ends);
    quieter->setObjectName(QStringLiteral("hint"));
    louder->setObjectName(QStringLiteral("hint"));
    endsRow->addWidget(quieter);
    endsRow->addStretch(1);
    endsRow->addWidget(louder);
    // Placed on a new grid row in column 1, so the two hints sit under the slider column.
    speaker->grid()->addWidget(ends, speaker->grid()->rowCount(), 1);
    column()->addWidget(speaker);

    auto* rebootGroup = new SettingsGroup(Label("scheduled_reboot"), scale_, body());
    reboot_ = MakeOffOnRow(Label("scheduled_reboot"), scale_, rebootGroup);
    rebootGroup->AddRow(Label("scheduled_reboot"), reboot_);
    QStringList hours;
    // Hour 1 becomes " 1:00" and hour 24 becomes "24:00". List index i therefore means hour i + 1,
    // which is why every record mapping adds or subtracts one.
    for (int hour = 1; hour <= kRebootHours; ++hour) {
        char text[16];
        std::snprintf(text, sizeof text, " %2d:00", hour);
        hours << QString::fromLatin1(text);
    }
    rebootTime_ = new ChoiceList(Label("set_time_to_reboot"), hours, scale_, rebootGroup);
    // The row label is kept so UpdateEnabling can grey it out together with the list.
    rebootTimeLabel_ = rebootGroup->AddRow(Label("set_time_to_reboot"), rebootTime_);
    column()->addWidget(rebootGroup);
    connect(reboot_, &ChoiceRow::valueChanged, this, &CSetEtcDlg::UpdateEnabling);

    // Rows kept without a visible control.
    speedAlert_ = new ChoiceRow(
        QStringLiteral("SpeedAlert"),
        {QStringLiteral("km/h"), QStringLiteral("MPH"), SettingText("off", kSectionLabel)}, scale_,
        this);
    speedAlert_->hide();
    kmLimit_ = LimitField(QStringLiteral("kmLimit"), kKmLimitMax, this);
    mileLimit_ = LimitField(QStringLiteral("mileLimit"), kMileLimitMax, this);
    kmLimit_->hide();
    mileLimit_->hide();
    userText_ = new CKvnEdit(this);
    userText_->setAccessibleName(QStringLiteral("userString"));
    userText_->SetFilter(kUserTextFilter);
    userText_->SetLimit(kUserTextLimit);
    userText_->setMaxLength(kUserTextLimit);
    userText_->hide();
    // textEdited fires only for user input, so the setText in RecordToControls leaves the flag
    // clear.
    connect(userText_, &QLineEdit::textEdited, this, [this] { userTextEdited_ = true; });
    connect(speedAlert_, &ChoiceRow::valueChanged, this, &CSetEtcDlg::UpdateEnabling);

    FinishLayout();
    UpdateEnabling();
}

void CSetEtcDlg::UpdateEnabling() {
    // With the speed alert off (2), both limit fields are disabled; with reboot at 0, the hour
    // list and its label are disabled.
    bool rebootOn = reboot_->Value() == 1;
    rebootTime_->setEnabled(rebootOn);
    rebootTimeLabel_->setEnabled(rebootOn);
    kmLimit_->setEnabled(speedAlert_->Value() == 0);
    mileLimit_->setEnabled(speedAlert_->Value() == 1);
}

std::string CSetEtcDlg::UserTextUtf8() const {
    // Unedited text returns the stored bytes, so filling and saving cannot change an overlay the
    // field's filter would reject.
    if (!userTextEdited_) return storedUserText_;
    // The settings file cannot keep blanks at either end of a text: they are dropped (also
    // those a cut leaves at its end).
    std::string text = userText_->text().trimmed().toStdString();
    // After the cut to the record's capacity, trailing spaces or tabs that the cut exposed are
    // removed again.
    text = std::string(CutUtf8(text, kUserStringCapacity));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

// Also resets the edited flag and replaces the kept stored text, so each fill starts from the new
// record's bytes.
void CSetEtcDlg::RecordToControls(const CameraConfig& record) {
    recLed_->SetValue(record.RECLED);
    parkingLed_->SetValue(record.PARKINGLED);
    normalLed_->SetValue(record.NORMALLED);
    rearLed_->SetValue(record.RearLED);
    const std::uint8_t voices[kVoiceCount] = {record.STARTVOICE,       record.NORMALSTARTVOICE,
                                              record.EVENTSTARTVOICE,  record.CHANGERECORDMODEVOICE,
                                              record.ENDVOICE,         record.SPEEDALERTVOICE,
                                              record.PARKINGEVENTVOICE};
    for (int voice = 0; voice < kVoiceCount; ++voice)
        voices_[voice]->setChecked(voices[voice] == 1);
    volume_->SetValue(record.VOLUME);
    reboot_->SetValue(record.ScheduledReboot);
    // A stored hour of 3 selects list index 2.
    rebootTime_->SetValue(record.ScheduledRebootTime - 1);
    speedAlert_->SetValue(record.SpeedAlert);
    kmLimit_->setText(QString::number(record.kmLimit));
    mileLimit_->setText(QString::number(record.mileLimit));
    storedUserText_ = std::string(record.userString.view());
    userTextEdited_ = false;
    userText_->setText(QString::fromUtf8(record.userString.view()));
    UpdateEnabling();
}

bool CSetEtcDlg::ControlsEqualRecord(const CameraConfig& record) const {
    const int voices[kVoiceCount] = {record.STARTVOICE,       record.NORMALSTARTVOICE,
                                     record.EVENTSTARTVOICE,  record.CHANGERECORDMODEVOICE,
                                     record.ENDVOICE,         record.SPEEDALERTVOICE,
                                     record.PARKINGEVENTVOICE};
    for (int voice = 0; voice < kVoiceCount; ++voice)
        if (static_cast<int>(voices_[voice]->isChecked()) != voices[voice]) return false;
    // Must mirror ControlsToRecord field for field; if it does not, a page can report no change
    // while its copy would alter the record, or the reverse. The user text goes through
    // UserTextUtf8, so unedited text always compares equal.
    return StoredIndex(recLed_->Value()) == record.RECLED &&
           StoredIndex(parkingLed_->Value()) == record.PARKINGLED &&
           StoredIndex(normalLed_->Value()) == record.NORMALLED &&
           StoredIndex(rearLed_->Value()) == record.RearLED && volume_->Value() == record.VOLUME &&
           StoredIndex(reboot_->Value()) == record.ScheduledReboot &&
           rebootTime_->Value() + 1 == record.ScheduledRebootTime &&
           StoredIndex(speedAlert_->Value()) == record.SpeedAlert &&
           FieldNumber(kmLimit_) == record.kmLimit && FieldNumber(mileLimit_) == record.mileLimit &&
           UserTextUtf8() == record.userString.view();
}

// The inverse of RecordToControls, with the same +1 on the reboot hour and 0/1 for each voice.
void CSetEtcDlg::ControlsToRecord(CameraConfig& record) const {
    auto index = [](const ChoiceRow* row) {
        return static_cast<std::uint8_t>(StoredIndex(row->Value()));
    };
    auto check = [this](Voice voice) {
        return static_cast<std::uint8_t>(voices_[voice]->isChecked() ? 1 : 0);
    };
    record.RECLED = index(recLed_);
    record.PARKINGLED = index(parkingLed_);
    record.NORMALLED = index(normalLed_);
    record.RearLED = index(rearLed_);
    record.STARTVOICE = check(kStart);
    record.NORMALSTARTVOICE = check(kNormalStart);
    record.EVENTSTARTVOICE = check(kEventStart);
    record.CHANGERECORDMODEVOICE = check(kModeChange);
    record.ENDVOICE = check(kEnd);
    record.SPEEDALERTVOICE = check(kSpeedAlert);
    record.PARKINGEVENTVOICE = check(kParkingEvent);
    record.VOLUME = static_cast<std::uint8_t>(volume_->Value());
    record.ScheduledReboot = index(reboot_);
    record.ScheduledRebootTime = static_cast<std::uint8_t>(rebootTime_->Value() + 1);
    record.SpeedAlert = index(speedAlert_);
    // Typed values are clamped to 299 and 199, which fit the 16-bit and 8-bit fields.
    record.kmLimit = static_cast<std::uint16_t>(FieldNumber(kmLimit_));
    record.mileLimit = static_cast<std::uint8_t>(FieldNumber(mileLimit_));
    record.userString.Assign(UserTextUtf8());
}

// Defaults: record LED on, parking LED off, every voice on except the speed alert, volume 3,
// reboot on at index 2 (hour 3), and speed alert off. Marking the text as edited makes the cleared
// field, not the stored text, what gets compared and saved.
void CSetEtcDlg::ResetToDefaults() {
    recLed_->SetValue(1);
    parkingLed_->SetValue(0);
    for (Voice voice : {kStart, kNormalStart, kEventStart, kModeChange, kEnd, kParkingEvent})
        voices_[voice]->setChecked(true);
    voices_[kSpeedAlert]->setChecked(false);
    volume_->SetValue(3);
    reboot_->SetValue(1);
    rebootTime_->SetValue(2);
    speedAlert_->SetValue(2);
    kmLimit_->setText(QStringLiteral("0"));
    mileLimit_->setText(QStringLiteral("0"));
    userText_->clear();
    userTextEdited_ = true;
    UpdateEnabling();
}

}  // namespace kx
