#pragma once
// The Viewer page: a setting of the viewer itself, whether a rear partner plays as an inset
// picture ("video_pip" of the viewer's setup.ini).
#include "ui/camera/CKvnSetDlg.h"

namespace kx {

class ChoiceRow;
class ViewerSettings;

class CSetOemDlg : public CKvnSetDlg {
    Q_OBJECT
  public:
    // settings may be null (the row then starts Off and nothing is stored).
    CSetOemDlg(const ModelDescriptor& model, ViewerSettings* settings, int scale, QWidget* parent);

    void ResetToDefaults() override;
    // The frame's save step: stores the row when it differs from the viewer's flag.
    void StoreSetting();
    // The row equals the viewer's flag (the camera's record plays no part).
    bool ViewerUnchanged() const;

    ChoiceRow* pipRow() const { return pip_; }

  protected:
    void RecordToControls(const CameraConfig&) override {}
    bool ControlsEqualRecord(const CameraConfig&) const override { return ViewerUnchanged(); }
    void ControlsToRecord(CameraConfig&) const override {}

  private:
    int Flag() const;

    ViewerSettings* settings_;
    ChoiceRow* pip_ = nullptr;
};

}  // namespace kx
