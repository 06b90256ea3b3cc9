#pragma once
// The links between the panels of the main view. Each panel reaches its neighbours only
// through the small ports it declares; the adapters here connect those ports to the real
// panels, so the panels stay testable on their own.
#include <QObject>
#include <memory>

class QWidget;

namespace kx {

class CDispCtrlDlg;
class CFileListDlg;
class CGpsInfoDlg;
class CGpsMapDlg;
class CTimeLineDlg;
class ViewerSettings;

class PanelLinks : public QObject {
    Q_OBJECT
  public:
    struct Panels {
        CFileListDlg& files;
        CDispCtrlDlg& control;
        CTimeLineDlg& timeline;
        CGpsInfoDlg& gpsInfo;
        CGpsMapDlg& gpsMap;
    };
    // dialogParent owns the dialogs a panel opens (the export dialog). The links are a child
    // of the file list, the first panel made, so they outlive every panel's own destructor.
    PanelLinks(const Panels& panels, ViewerSettings& settings, int scale, QWidget* dialogParent);
    ~PanelLinks() override;

  private:
    struct Adapters;
    std::unique_ptr<Adapters> adapters_;
};

}  // namespace kx
