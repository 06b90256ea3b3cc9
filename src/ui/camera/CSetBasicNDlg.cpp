/*
 * Builds the basic camera settings page: time, image and recording groups in the page's column,
 * then FinishLayout and the enabling rules. RecordToControls, ControlsEqualRecord and
 * ControlsToRecord map between the controls and the CameraConfig fields, using StoredIndex to turn
 * control values into stored values, and they must stay in step field by field. Stored values with
 * no control of their own (daylight_, autoParking_, segmentIndex_) are kept in members so that
 * comparing and copying preserve them. filling_ holds back the backup message while the code sets
 * controls, and the lock-event fields are read and written only when the firmware version supports
 * them.
 */
#include "ui/camera/CSetBasicNDlg.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cstdio>
#include <optional>
#include <string>

#include "base/LanguageTable.h"
#include "ui/camera/SettingsControls.h"
#include "ui/camera/TimeZoneTable.h"
#include "ui/skin/CKvnChkBut.h"
#include "ui/skin/CMsgBox.h"

namespace kx {

namespace {

constexpr const char* kResolutionEntry = "FHD @29 + FHD @29";
constexpr const char* kSegmentEntry = "1 min";
// The date picker's range and ParseSetTime share these bounds, so a parsed stored time always fits
// the pickers without being clamped.
const QDateTime kFirstPickerTime(QDate(2017, 1, 1), QTime(0, 0, 0));
const QDateTime kLastPickerTime(QDate(2100, 12, 31), QTime(23, 59, 59));

QString Label(const char* key) {
    return SettingText(key, kSectionTooltip);
}
QString CameraLabel(const char* key) {
    return SettingText(key, kSectionLabel);
}

// "%04d%02d%02d%02d%02d" read back; nothing when the text names no time the pickers can show.
std::optional<QDateTime> ParseSetTime(std::string_view text) {
    // Only digits pass, so stoi cannot throw; fields sit at fixed offsets: year 0-3, month 4-5,
    // day 6-7, hour 8-9, minute 10-11.
    if (text.size() != kSetTimeCapacity) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    auto number = [&](std::size_t at, std::size_t length) {
        return std::stoi(std::string(text.substr(at, length)));
    };
    QDate date(number(0, 4), number(4, 2), number(6, 2));
    QTime time(number(8, 2), number(10, 2));
    // An impossible date or time, such as month 13 or 30 February, gives nothing.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    QDateTime at(date, time);
    if (at < kFirstPickerTime || at > kLastPickerTime) return std::nullopt;
    return at;
}

// Seconds are dropped because the pickers and the stored text stop at minutes, so a later
// comparison against this value holds.
QDateTime NowToTheMinute() {
    QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()));
}

}  // namespace

CSetBasicNDlg::CSetBasicNDlg(const ModelDescriptor& model, int scale, QWidget* parent)
    : CKvnSetDlg(model, scale, parent) {
    setAccessibleName(QStringLiteral("CSetBasicNDlg"));
    // Every group is built before FinishLayout, so it sees all the controls for focus, label
    // alignment and height; enabling is set last.
    BuildTimeGroup();
    BuildImageGroup();
    BuildRecordingGroup();
    FinishLayout();
    UpdateEnabling();
}

bool CSetBasicNDlg::LockEventShown() const {
    return model_.firmwareVersion >= kFirstLockEventFirmware;
}

void CSetBasicNDlg::BuildTimeGroup() {
    auto* group = new SettingsGroup(Label("time"), scale_, body());
    // Titled like every other group; whether the camera takes these settings is the group's
    // first row, a check box that enables the rest.
    timeCheck_ = new CKvnChkBut(group);
    timeCheck_->setText(CameraLabel("time_set_camera"));
    timeCheck_->setAccessibleName(timeCheck_->text());
    group->AddWide(timeCheck_);

    timeMode_ = new ChoiceRow(Label("time"), {Label("manual_time"), Label("sync_with_gps_time")},
                              scale_, group);
    group->AddWide(timeMode_);

    date_ = new ScaledDateEdit(scale_, group);
    date_->setDisplayFormat(QStringLiteral("' Y 'yyyy' M 'MM' D 'dd"));
    date_->setDateRange(kFirstPickerTime.date(), kLastPickerTime.date());
    date_->setCalendarPopup(true);
    date_->setAccessibleName(Label("manual_time"));
    time_ = new ScaledTimeEdit(scale_, group);
    time_->setDisplayFormat(QStringLiteral("' H 'HH' M 'mm"));
    time_->setAccessibleName(Label("manual_time"));
    QDateTime now = NowToTheMinute();
    date_->setDate(now.date());
    time_->setTime(now.time());
    auto* pickers = new QWidget(group);
    auto* pickerRow = new QHBoxLayout(pickers);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->setSpacing(8 * scale_);
    pickerRow->addWidget(date_, 3);
    pickerRow->addWidget(time_, 2);
    pickers->setAccessibleName(Label("manual_time"));
    // The manual-time radio above names the pickers; their row has no label of its own.
    dateLabel_ = group->AddRow(QString(), pickers, false);

    QStringList zones;
    // The list follows kTimeZones in order, so the current index is also the index into kTimeZones
    // used for comparing and copying.
    for (std::int16_t zone : kTimeZones) zones << TimeZoneText(zone);
    zone_ = new ChoiceList(Label("w_gmt_timezone"), zones, scale_, group);
    zone_->setCurrentIndex(0);
    zoneLabel_ = group->AddRow(Label("w_gmt_timezone"), zone_, false);
    column()->addWidget(group);

    // clicked fires only for the user, not for setChecked, so filling never shows the message; it
    // appears only when the box is switched on.
    connect(timeCheck_, &QAbstractButton::clicked, this, [this](bool on) {
        UpdateEnabling();
        if (on) ShowBackupMessage();
    });
    connect(timeMode_, &ChoiceRow::valueChanged, this, &CSetBasicNDlg::UpdateEnabling);
}

void CSetBasicNDlg::BuildImageGroup() {
    auto* group =
        new SettingsGroup(CameraLabel("BASIC_SETTING_TITLE_IMAGESETTING"), scale_, body());
    resolution_ = new ChoiceList(CameraLabel("BASIC_SETTING_CONF_IMAGEQUALITY"),
                                 {QString::fromLatin1(kResolutionEntry)}, scale_, group);
    group->AddRow(CameraLabel("BASIC_SETTING_CONF_IMAGEQUALITY"), resolution_);
    quality_ = new ChoiceList(CameraLabel("BASIC_SETTING_CONF_VIDEO_PROFILE_QUALITY_TYPE"),
                              {CameraLabel("highest"), CameraLabel("high"), CameraLabel("normal")},
                              scale_, group);
    group->AddRow(CameraLabel("BASIC_SETTING_CONF_VIDEO_PROFILE_QUALITY_TYPE"), quality_);
    nightVision_ = MakeOffOnRow(Label("night_vision"), scale_, group);
    group->AddRow(Label("night_vision"), nightVision_);
    // The sliders store 0 to 4 but show 1 to 5.
    auto shownPlusOne = [](int value) { return QString::number(value + 1); };
    front_ = new ValueSlider(Label("brightness_front"), 0, 4, shownPlusOne, scale_, group);
    group->AddRow(Label("brightness_front"), front_);
    rear_ = new ValueSlider(Label("brightness_rear"), 0, 4, shownPlusOne, scale_, group);
    group->AddRow(Label("brightness_rear"), rear_);
    column()->addWidget(group);

    for (ChoiceList* list : {resolution_, quality_}) {
        // Moving focus to the page after the message leaves the list unfocused, so the wheel
        // scrolls the page instead of changing the setting again.
        connect(list, &QComboBox::currentIndexChanged, this, [this] {
            if (filling_) return;
            ShowBackupMessage();
            setFocus();
        });
    }
}

void CSetBasicNDlg::BuildRecordingGroup() {
    auto* group =
        new SettingsGroup(CameraLabel("BASIC_SETTING_TITLE_RECORDINGSETTING"), scale_, body());
    normalRecord_ = MakeOffOnRow(CameraLabel("BASIC_SETTING_CONF_NORMAL"), scale_, group);
    group->AddRow(CameraLabel("BASIC_SETTING_CONF_NORMAL"), normalRecord_);
    voiceRecord_ = MakeOffOnRow(CameraLabel("BASIC_SETTING_CONF_VOICERECORD"), scale_, group);
    voiceLabel_ = group->AddRow(CameraLabel("BASIC_SETTING_CONF_VOICERECORD"), voiceRecord_);
    // A hidden voice row is still filled, compared and copied like the others.
    if (model_.voiceRecordHidden) {
        voiceRecord_->hide();
        voiceLabel_->hide();
    }
    dateDisplay_ = MakeOffOnRow(CameraLabel("BASIC_SETTING_CONF_DATETIME"), scale_, group);
    group->AddRow(CameraLabel("BASIC_SETTING_CONF_DATETIME"), dateDisplay_);
    speedUnit_ =
        new ChoiceList(CameraLabel("BASIC_SETTING_CONF_SPEEDUNIT"),
                       {QStringLiteral("km/h"), CameraLabel("display_off")}, scale_, group);
    group->AddRow(CameraLabel("BASIC_SETTING_CONF_SPEEDUNIT"), speedUnit_);
    lockEvent_ = MakeOffOnRow(Label("lock_event_files"), scale_, group);
    lockLabel_ = group->AddRow(Label("lock_event_files"), lockEvent_);
    overwrite_ = new CKvnChkBut(group);
    overwrite_->setText(Label("overwrite_new_event_files"));
    overwrite_->setAccessibleName(Label("overwrite_new_event_files"));
    // Across both columns: the value column is too narrow for the longer translations.
    group->AddWide(overwrite_);
    // Hidden lock rows are also skipped by filling, comparing and copying.
    if (!LockEventShown()) {
        for (QWidget* widget :
             {static_cast<QWidget*>(lockEvent_), static_cast<QWidget*>(lockLabel_),
              static_cast<QWidget*>(overwrite_)})
            widget->hide();
    }
    frontRotate_ = MakeOffOnRow(Label("front_camera_rotation"), scale_, group);
    group->AddRow(Label("front_camera_rotation"), frontRotate_);
    rearRotate_ = MakeOffOnRow(Label("rear_camera_rotation"), scale_, group);
    group->AddRow(Label("rear_camera_rotation"), rearRotate_);
    column()->addWidget(group);

    connect(lockEvent_, &ChoiceRow::valueChanged, this, &CSetBasicNDlg::UpdateEnabling);
}

void CSetBasicNDlg::UpdateEnabling() {
    // The mode row needs the time box; the pickers need manual mode, the zone needs GPS mode, and
    // overwrite needs lock event set to 1.
    bool timeOn = timeCheck_->isChecked();
    int mode = timeMode_->Value();
    timeMode_->setEnabled(timeOn);
    for (QWidget* widget : {static_cast<QWidget*>(date_), static_cast<QWidget*>(time_),
                            static_cast<QWidget*>(dateLabel_)})
        widget->setEnabled(timeOn && mode == kTimeModeManual);
    zone_->setEnabled(timeOn && mode == kTimeModeGps);
    zoneLabel_->setEnabled(timeOn && mode == kTimeModeGps);
    overwrite_->setEnabled(lockEvent_->Value() == 1);
}

void CSetBasicNDlg::ShowBackupMessage() {
    ShowSettingsMessage(this, Label("back_up_all_before_changing_the_setting"), kMsgBoxInformation);
}

void CSetBasicNDlg::RecordToControls(const CameraConfig& record) {
    filling_ = true;
    timeCheck_->setChecked(record.TimeSet == 1);
    timeMode_->SetValue(record.GpsSync);
    daylight_ = record.Daylight;
    // A negative result leaves zoneIndex_ as it was, so the list keeps its previous zone.
    int zone = TimeZoneIndex(record.TimeZone);
    if (zone >= 0) zoneIndex_ = zone;
    zone_->setCurrentIndex(zoneIndex_);

    resolution_->SetValue(record.ImageSetting);
    quality_->SetValue(record.VideoQuality);
    nightVision_->SetValue(record.NightVision);
    front_->SetValue(record.FrontBrightness);
    rear_->SetValue(record.RearBrightness);
    normalRecord_->SetValue(record.NormalRecord);
    autoParking_ = record.AutoParking;
    voiceRecord_->SetValue(record.VoiceRecord);
    dateDisplay_->SetValue(record.DateDisplay);
    frontRotate_->SetValue(record.FrontRotate);
    rearRotate_->SetValue(record.RearRotate);
    // The list has two entries, km/h and display off; the stored display-off code maps to entry 1,
    // and compare and copy map entry 1 back to kSpeedUnitDisplayOff.
    speedUnit_->SetValue(record.SpeedUnit == kSpeedUnitDisplayOff ? 1 : record.SpeedUnit);
    // segmentIndex_ + 1 is what compare and copy use as RecordTime.
    segmentIndex_ = record.RecordTime == 1 ? 0 : -1;  // the list's one entry is "1 min"
    if (LockEventShown()) {
        lockEvent_->SetValue(record.LockEvent);
        overwrite_->setChecked(record.OverwriteLock == 1);
    }

    // A stored manual time the pickers cannot show leaves them at the time of filling.
    std::optional<QDateTime> stored;
    // Only a manual-mode record is parsed; any other case, or text that fails to parse, marks the
    // stored time invalid and shows the current minute.
    if (!record.SetTime.empty() && record.GpsSync == kTimeModeManual)
        stored = ParseSetTime(record.SetTime.view());
    storedTimeInvalid_ = !stored;
    QDateTime shown = stored ? *stored : NowToTheMinute();
    date_->setDate(shown.date());
    time_->setTime(shown.time());
    // Remembered so that pickers the user has not touched can be recognised even though they do
    // not match the stored text.
    pickersAtFill_ = shown;
    UpdateEnabling();
    filling_ = false;
}

// Writes the same year, month, day, hour and minute digits that ParseSetTime reads.
std::string CSetBasicNDlg::PickerText() const {
    QDate date = date_->date();
    QTime time = time_->time();
    char text[kSetTimeCapacity + 8];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d", date.year(), date.month(), date.day(),
                  time.hour(), time.minute());
    return text;
}

bool CSetBasicNDlg::PickersEqual(const CameraConfig& record) const {
    // Over a stored time that could not be shown, equality means only that the pickers still hold
    // the minute they were filled with.
    if (storedTimeInvalid_) {
        QDateTime shown(date_->date(), QTime(time_->time().hour(), time_->time().minute()));
        return shown == pickersAtFill_;
    }
    return PickerText() == record.SetTime.view();
}

bool CSetBasicNDlg::ControlsEqualRecord(const CameraConfig& record) const {
    bool timeOn = timeCheck_->isChecked();
    // With the time box off, the mode, zone and picker values do not matter to the comparison.
    if (static_cast<int>(timeOn) != record.TimeSet) return false;
    if (timeOn) {
        int mode = timeMode_->Value();
        if (StoredIndex(mode) != record.GpsSync) return false;
        // Zone and daylight count only in GPS mode, the pickers only in manual mode.
        if (mode == kTimeModeGps &&
            (kTimeZones[zone_->currentIndex()] != record.TimeZone || daylight_ != record.Daylight))
            return false;
        if (mode == kTimeModeManual && !PickersEqual(record)) return false;
    }
    int speed = speedUnit_->Value() == 1 ? kSpeedUnitDisplayOff : StoredIndex(speedUnit_->Value());
    bool same = StoredIndex(resolution_->Value()) == record.ImageSetting &&
                StoredIndex(quality_->Value()) == record.VideoQuality &&
                segmentIndex_ + 1 == record.RecordTime &&
                StoredIndex(nightVision_->Value()) == record.NightVision &&
                front_->Value() == record.FrontBrightness &&
                rear_->Value() == record.RearBrightness &&
                StoredIndex(normalRecord_->Value()) == record.NormalRecord &&
                autoParking_ == record.AutoParking &&
                StoredIndex(voiceRecord_->Value()) == record.VoiceRecord &&
                StoredIndex(dateDisplay_->Value()) == record.DateDisplay &&
                StoredIndex(frontRotate_->Value()) == record.FrontRotate &&
                StoredIndex(rearRotate_->Value()) == record.RearRotate && speed == record.SpeedUnit;
    // Lock-event fields count only when the rows are shown.
    if (same && LockEventShown()) {
        same = StoredIndex(lockEvent_->Value()) == record.LockEvent &&
               static_cast<int>(overwrite_->isChecked()) == record.OverwriteLock;
    }
    return same;
}

void CSetBasicNDlg::ControlsToRecord(CameraConfig& record) const {
    bool timeOn = timeCheck_->isChecked();
    record.TimeSet = timeOn ? 1 : 0;
    int mode = timeMode_->Value();
    // GPS mode writes only TimeZone and Daylight, manual mode only SetTime; GpsSync is written
    // whatever the time box says.
    if (timeOn && mode == kTimeModeGps) {
        record.TimeZone = kTimeZones[zone_->currentIndex()];
        record.Daylight = static_cast<std::uint8_t>(daylight_);
    } else if (timeOn && mode == kTimeModeManual) {
        // Untouched pickers over a stored time they could not show keep the stored text.
        if (!(storedTimeInvalid_ && PickersEqual(record))) record.SetTime.Assign(PickerText());
    }
    record.GpsSync = static_cast<std::uint8_t>(StoredIndex(mode));
    record.ImageSetting = static_cast<std::uint8_t>(StoredIndex(resolution_->Value()));
    record.VideoQuality = static_cast<std::uint8_t>(StoredIndex(quality_->Value()));
    record.NightVision = static_cast<std::uint8_t>(StoredIndex(nightVision_->Value()));
    record.FrontBrightness = static_cast<std::uint8_t>(front_->Value());
    record.RearBrightness = static_cast<std::uint8_t>(rear_->Value());
    record.RecordTime = static_cast<std::uint8_t>(segmentIndex_ + 1);
    record.NormalRecord = static_cast<std::uint8_t>(StoredIndex(normalRecord_->Value()));
    record.VoiceRecord = static_cast<std::uint8_t>(StoredIndex(voiceRecord_->Value()));
    record.DateDisplay = static_cast<std::uint8_t>(StoredIndex(dateDisplay_->Value()));
    record.SpeedUnit = static_cast<std::uint8_t>(
        speedUnit_->Value() == 1 ? kSpeedUnitDisplayOff : StoredIndex(speedUnit_->Value()));
    record.AutoParking = static_cast<std::uint8_t>(autoParking_);
    record.FrontRotate = static_cast<std::uint8_t>(StoredIndex(frontRotate_->Value()));
    record.RearRotate = static_cast<std::uint8_t>(StoredIndex(rearRotate_->Value()));
    if (LockEventShown()) {
        record.LockEvent = static_cast<std::uint8_t>(StoredIndex(lockEvent_->Value()));
        record.OverwriteLock = overwrite_->isChecked() ? 1 : 0;
    }
}

void CSetBasicNDlg::ResetToDefaults() {
    bool message = false;
    // The message is due when the stored image setting, quality or segment differ from the
    // defaults set below: 0, 0 and RecordTime 1, that is segmentIndex_ 0.
    if (const CameraConfig* stored = HasRecord() ? &StoredRecord() : nullptr) {
        message = stored->ImageSetting != 0 || stored->VideoQuality != 0 || stored->RecordTime != 1;
    }
    filling_ = true;
    resolution_->SetValue(0);
    quality_->SetValue(0);
    nightVision_->SetValue(1);
    front_->SetValue(2);
    rear_->SetValue(2);
    autoParking_ = 1;
    dateDisplay_->SetValue(1);
    voiceRecord_->SetValue(1);
    normalRecord_->SetValue(1);
    segmentIndex_ = 0;
    speedUnit_->SetValue(0);
    frontRotate_->SetValue(0);
    rearRotate_->SetValue(0);
    if (LockEventShown()) {
        lockEvent_->SetValue(1);
        overwrite_->setChecked(true);
    }
    // A second press toggles: if zone, mode and daylight already hold the defaults, only the time
    // box is cleared; otherwise the defaults are set, the box is checked and the message becomes
    // due.
    if (zone_->currentIndex() == kDefaultTimeZoneIndex && timeMode_->Value() == kTimeModeGps &&
        daylight_ == 0) {
        timeCheck_->setChecked(false);
    } else {
        zone_->setCurrentIndex(kDefaultTimeZoneIndex);
        timeMode_->SetValue(kTimeModeGps);
        daylight_ = 0;
        timeCheck_->setChecked(true);
        message = true;
    }
    UpdateEnabling();
    filling_ = false;
    // Shown after enabling is updated and filling_ is cleared, so the page is in its final state
    // behind the message.
    if (message) ShowBackupMessage();
}

}  // namespace kx
