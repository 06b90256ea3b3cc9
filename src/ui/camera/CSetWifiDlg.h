#pragma once
// The Wi-Fi page: the camera's access point name and password and its sleep mode, section
// "Wifi". Save asks Validate first.
#include "ui/camera/CKvnSetDlg.h"

class QLineEdit;

namespace kx {

class ChoiceRow;
class CKvnChkBut;
class CKvnEdit;

inline constexpr int kWifiTextLimit = 32;          // characters typed into either field
inline constexpr int kShortestSsid = 5;            // 1 ... 4 characters are refused
inline constexpr int kShortestPassword = 8;        // 1 ... 7 characters are refused
inline constexpr char16_t kPasswordMask = 0x25CF;  // BLACK CIRCLE

class CSetWifiDlg : public CKvnSetDlg {
    Q_OBJECT
  public:
    CSetWifiDlg(const ModelDescriptor& model, int scale, QWidget* parent);

    void ResetToDefaults() override;
    // False after telling the user what is wrong, with the offending field focused and its
    // text selected.
    bool Validate();

    QLineEdit* ssidField() const { return ssid_; }
    CKvnEdit* passwordField() const { return password_; }
    CKvnChkBut* showPassword() const { return show_; }
    ChoiceRow* sleepMode() const { return sleep_; }

  protected:
    void RecordToControls(const CameraConfig& record) override;
    bool ControlsEqualRecord(const CameraConfig& record) const override;
    void ControlsToRecord(CameraConfig& record) const override;

  private:
    void ShowPasswordInClear(bool clear);

    QLineEdit* ssid_ = nullptr;
    CKvnEdit* password_ = nullptr;
    CKvnChkBut* show_ = nullptr;
    ChoiceRow* sleep_ = nullptr;
};

}  // namespace kx
