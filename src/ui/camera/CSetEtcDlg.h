#pragma once
// The System page: LEDs, voice guidance, volume, scheduled reboot, and the rows this viewer
// keeps without showing them (speed alert with its limits, overlay text, two LEDs), section
// "Tab3".
#include <string>

#include "ui/camera/CKvnSetDlg.h"

class QLabel;

namespace kx {

class ChoiceList;
class ChoiceRow;
class CKvnChkBut;
class CKvnEdit;
class ValueSlider;

inline constexpr int kKmLimitMax = 299;
inline constexpr int kMileLimitMax = 199;
inline constexpr int kRebootHours = 24;

class CSetEtcDlg : public CKvnSetDlg {
    Q_OBJECT
  public:
    CSetEtcDlg(const ModelDescriptor& model, int scale, QWidget* parent);

    void ResetToDefaults() override;

    enum Voice {
        kStart,
        kNormalStart,
        kEventStart,
        kModeChange,
        kEnd,
        kSpeedAlert,
        kParkingEvent,
        kVoiceCount
    };

    ChoiceRow* recLed() const { return recLed_; }
    ChoiceRow* parkingLed() const { return parkingLed_; }
    CKvnChkBut* voiceCheck(Voice voice) const { return voices_[voice]; }
    ValueSlider* volume() const { return volume_; }
    ChoiceRow* scheduledReboot() const { return reboot_; }
    ChoiceList* rebootTime() const { return rebootTime_; }
    // The rows that are not shown.
    ChoiceRow* speedAlert() const { return speedAlert_; }
    CKvnEdit* kmLimitField() const { return kmLimit_; }
    CKvnEdit* mileLimitField() const { return mileLimit_; }
    CKvnEdit* userTextField() const { return userText_; }

  protected:
    void RecordToControls(const CameraConfig& record) override;
    bool ControlsEqualRecord(const CameraConfig& record) const override;
    void ControlsToRecord(CameraConfig& record) const override;

  private:
    void UpdateEnabling();
    std::string UserTextUtf8() const;

    ChoiceRow* recLed_ = nullptr;
    ChoiceRow* parkingLed_ = nullptr;
    ChoiceRow* normalLed_ = nullptr;  // not shown
    ChoiceRow* rearLed_ = nullptr;    // not shown
    CKvnChkBut* voices_[kVoiceCount] = {};
    ValueSlider* volume_ = nullptr;
    ChoiceRow* reboot_ = nullptr;
    ChoiceList* rebootTime_ = nullptr;
    QLabel* rebootTimeLabel_ = nullptr;
    ChoiceRow* speedAlert_ = nullptr;  // not shown, nor its two limits
    CKvnEdit* kmLimit_ = nullptr;
    CKvnEdit* mileLimit_ = nullptr;
    CKvnEdit* userText_ = nullptr;  // not shown
    // The stored overlay text as read: kept byte for byte until the field is edited, since
    // the field's character filter would drop what the camera itself accepted.
    std::string storedUserText_;
    bool userTextEdited_ = false;
};

}  // namespace kx
