#pragma once
// The links between the panels of the main view. Each panel reaches its neighbours only
// through the small ports it declares; the adapters here connect those ports to the real
// panels, so the panels stay testable on their own.
#include <QObject>
#include <memory>

class QWidget;

namespace kx {

class CFileListDlg;
class CTimeLineDlg;
class ViewerSettings;

class PanelLinks : public QObject {
    Q_OBJECT
  public:
    // dialogParent owns the dialogs a panel opens (the export dialog).
    PanelLinks(CFileListDlg& files, CTimeLineDlg& timeline, ViewerSettings& settings, int scale,
               QWidget* dialogParent);
    ~PanelLinks() override;

  private:
    struct Adapters;
    std::unique_ptr<Adapters> adapters_;
};

}  // namespace kx
