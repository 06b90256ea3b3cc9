#pragma once
// The Sensitivity page: G-sensor sensitivity per axis in normal and parking mode (0 off,
// 1 ... 10) and motion detection in parking mode (0 off, 1 ... 5), section "Tab2".
#include <QPointer>
#include <array>

#include "ui/camera/CKvnSetDlg.h"

namespace kx {

class CKvnTextBut;
class ValueSlider;

inline constexpr int kSensitivityGroupNormal = 0;
inline constexpr int kSensitivityGroupParking = 1;
// The advanced dialog works on 0 ... 100, the page on 0 ... 10.
inline constexpr int kSensitivityStep = 10;

class CSetSenseDlg : public CKvnSetDlg {
    Q_OBJECT
  public:
    // owner: the window that asked for the settings (told to stop playback before the
    // advanced dialog opens); may be null.
    CSetSenseDlg(const ModelDescriptor& model, QObject* owner, int scale, QWidget* parent);

    void ResetToDefaults() override;

    ValueSlider* normalSlider(int axis) const { return normal_[axis]; }
    ValueSlider* parkingSlider(int axis) const { return parking_[axis]; }
    ValueSlider* motionSlider() const { return motion_; }
    CKvnTextBut* advancedButton(int group) const { return advanced_[group]; }

    // The advanced buttons appear once a handler for advancedRequested is there and the card
    // is known.
    void SetAdvancedAvailable(bool available);
    // The result of the advanced dialog for a group: three values on its 0 ... 100 scale.
    void ApplyAdvancedResult(int group, const std::array<int, 3>& values);

  signals:
    // An advanced button was pressed: the group and its three values times the step.
    void advancedRequested(int group, std::array<int, 3> values, int step);

  protected:
    void RecordToControls(const CameraConfig& record) override;
    bool ControlsEqualRecord(const CameraConfig& record) const override;
    void ControlsToRecord(CameraConfig& record) const override;

  private:
    void RequestAdvanced(int group);

    std::array<ValueSlider*, 3> normal_{};
    std::array<ValueSlider*, 3> parking_{};
    ValueSlider* motion_ = nullptr;
    std::array<CKvnTextBut*, 2> advanced_{};
    QPointer<QObject> owner_;
};

}  // namespace kx
