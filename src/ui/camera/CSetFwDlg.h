#pragma once
// The camera settings frame: title (model and firmware), five tabs with their pages, and the
// Save, Quit and defaults buttons. Save validates the Wi-Fi page, copies every changed page into
// the record, lets the Viewer page store its own setting and writes the changed sections of the
// card's config.ini in one atomic replacement.
#include <QPointer>
#include <array>
#include <filesystem>
#include <optional>

#include "camera/CameraConfig.h"
#include "camera/CameraIdentification.h"
#include "ui/camera/CKvnFwDlg.h"

class QLabel;
class QTabBar;

namespace kx {

class CKvnSetDlg;
class CKvnTextBut;
class CSetBasicNDlg;
class CSetEtcDlg;
class CSetOemDlg;
class CSetSenseDlg;
class CSetWifiDlg;
class ViewerSettings;

enum SettingsTab : int { kTabBasic, kTabSensitivity, kTabSystem, kTabWifi, kTabViewer, kTabCount };

// The state word: open and nothing decided yet; Quit sets 0, Save the changed flags.
inline constexpr unsigned kFrameOpen = 1;

class CSetFwDlg : public CKvnFwDlg {
    Q_OBJECT
  public:
    // owner: the window that asked for the settings; settings: the viewer's own (Viewer page).
    CSetFwDlg(QObject* owner, ViewerSettings* settings, int scale, QWidget* parent);

    // Settings identification's success: the title, the tabs and the pages.
    void Build(const SettingsIdentity& identity);
    bool Load() override;
    bool CanClose() override;

    void Save();
    void Quit();
    void ResetCurrentPage();
    void SelectTab(int tab);

    unsigned state() const { return state_; }
    int currentTab() const { return current_; }
    const CameraConfig& record() const { return record_; }
    const ModelDescriptor& model() const { return model_; }
    std::filesystem::path settingsFile() const;
    // The folder the advanced sensitivity dialog lists: the viewer's record folder, else the
    // card's.
    std::filesystem::path recordFolder() const;
    // Runs the advanced sensitivity dialog for a group of the Sensitivity page and gives the
    // page its result on OK.
    void RunAdvancedSensitivity(int group, std::array<int, 3> values, int step);

    QLabel* titleControl() const { return title_; }
    QTabBar* tabBar() const { return tabs_; }
    CKvnTextBut* saveButton() const { return save_; }
    CKvnTextBut* quitButton() const { return quit_; }
    CKvnTextBut* defaultsButton() const { return defaults_; }
    CKvnSetDlg* page(int tab) const { return pages_[tab]; }
    CSetBasicNDlg* basicPage() const { return basic_; }
    CSetSenseDlg* sensitivityPage() const { return sense_; }
    CSetEtcDlg* systemPage() const { return system_; }
    CSetWifiDlg* wifiPage() const { return wifi_; }
    CSetOemDlg* viewerPage() const { return viewer_; }

  signals:
    // Save wrote what changed (or nothing changed): the entry dialog ends with OK.
    void saved();
    // Quit: the entry dialog closes.
    void quitRequested();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void Relayout();
    QRect TabControlRect() const;
    void ShowPage(int tab);
    // Tells why a save failed (card gone, write-protected, full) and writes it to the trace.
    void ReportSaveFailure();

    QPointer<QObject> owner_;
    ViewerSettings* settings_;
    int scale_;
    ModelDescriptor model_;
    unsigned state_ = kFrameOpen;
    CameraConfig record_{};
    bool loaded_ = false;
    int current_ = kTabBasic;
    std::array<CKvnSetDlg*, kTabCount> pages_{};
    CSetBasicNDlg* basic_ = nullptr;
    CSetSenseDlg* sense_ = nullptr;
    CSetEtcDlg* system_ = nullptr;
    CSetWifiDlg* wifi_ = nullptr;
    CSetOemDlg* viewer_ = nullptr;
    QLabel* title_;
    QTabBar* tabs_;
    CKvnTextBut* save_;
    CKvnTextBut* quit_;
    CKvnTextBut* defaults_;
};

}  // namespace kx
