#pragma once
// The Basic page: time (manual or GPS with a zone), video and recording settings ("Tab1").
#include <QDateTime>

#include "ui/camera/CKvnSetDlg.h"

class QDateEdit;
class QLabel;
class QTimeEdit;

namespace kx {

class ChoiceList;
class ChoiceRow;
class CKvnChkBut;
class ValueSlider;

inline constexpr int kTimeModeManual = 0;
inline constexpr int kTimeModeGps = 1;
inline constexpr int kSpeedUnitDisplayOff = 2;  // the stored value of list index 1

class CSetBasicNDlg : public CKvnSetDlg {
    Q_OBJECT
  public:
    CSetBasicNDlg(const ModelDescriptor& model, int scale, QWidget* parent);

    void ResetToDefaults() override;
    bool LockEventShown() const;

    // The controls, for the frame's tests and accessibility.
    CKvnChkBut* timeCheck() const { return timeCheck_; }
    ChoiceRow* timeMode() const { return timeMode_; }
    QDateEdit* datePicker() const { return date_; }
    QTimeEdit* timePicker() const { return time_; }
    ChoiceList* zoneList() const { return zone_; }
    ChoiceList* resolutionList() const { return resolution_; }
    ChoiceList* qualityList() const { return quality_; }
    ChoiceRow* nightVision() const { return nightVision_; }
    ValueSlider* frontBrightness() const { return front_; }
    ValueSlider* rearBrightness() const { return rear_; }
    ChoiceRow* normalRecord() const { return normalRecord_; }
    ChoiceRow* voiceRecord() const { return voiceRecord_; }
    ChoiceRow* dateDisplay() const { return dateDisplay_; }
    ChoiceList* speedUnitList() const { return speedUnit_; }
    ChoiceRow* lockEvent() const { return lockEvent_; }
    CKvnChkBut* overwriteCheck() const { return overwrite_; }
    ChoiceRow* frontRotation() const { return frontRotate_; }
    ChoiceRow* rearRotation() const { return rearRotate_; }
    QLabel* zoneLabel() const { return zoneLabel_; }
    // The segment list's index (the list is not shown).
    int segmentIndex() const { return segmentIndex_; }

  protected:
    void RecordToControls(const CameraConfig& record) override;
    bool ControlsEqualRecord(const CameraConfig& record) const override;
    void ControlsToRecord(CameraConfig& record) const override;

  private:
    void BuildTimeGroup();
    void BuildImageGroup();
    void BuildRecordingGroup();
    void UpdateEnabling();
    void ShowBackupMessage();
    // The pickers as "%04d%02d%02d%02d%02d".
    std::string PickerText() const;
    // Whether the manual time of the pickers counts as the stored one.
    bool PickersEqual(const CameraConfig& record) const;

    CKvnChkBut* timeCheck_ = nullptr;
    ChoiceRow* timeMode_ = nullptr;
    QDateEdit* date_ = nullptr;
    QTimeEdit* time_ = nullptr;
    QLabel* dateLabel_ = nullptr;
    ChoiceList* zone_ = nullptr;
    QLabel* zoneLabel_ = nullptr;
    ChoiceList* resolution_ = nullptr;
    ChoiceList* quality_ = nullptr;
    ChoiceRow* nightVision_ = nullptr;
    ValueSlider* front_ = nullptr;
    ValueSlider* rear_ = nullptr;
    ChoiceRow* normalRecord_ = nullptr;
    ChoiceRow* voiceRecord_ = nullptr;
    QLabel* voiceLabel_ = nullptr;
    ChoiceRow* dateDisplay_ = nullptr;
    ChoiceList* speedUnit_ = nullptr;
    ChoiceRow* lockEvent_ = nullptr;
    QLabel* lockLabel_ = nullptr;
    CKvnChkBut* overwrite_ = nullptr;
    ChoiceRow* frontRotate_ = nullptr;
    ChoiceRow* rearRotate_ = nullptr;

    // Fields without a visible control.
    int daylight_ = 0;
    int autoParking_ = 0;
    int segmentIndex_ = 0;
    int zoneIndex_ = 0;  // kept when a stored zone is not in the table
    // A stored manual time that names no valid date and time: the pickers show the time of
    // filling and count as unchanged until the user edits them.
    bool storedTimeInvalid_ = false;
    QDateTime pickersAtFill_;
    bool filling_ = false;
};

}  // namespace kx
