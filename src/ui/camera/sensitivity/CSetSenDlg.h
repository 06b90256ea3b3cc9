#pragma once
// The advanced G-sensor sensitivity dialog, 882 x 493 times the scale: a small player with
// the recordings of a folder (newest first, filtered by kind) and, for each axis, a threshold
// slider that traces the live acceleration of the recording against the threshold's band. OK
// returns the three thresholds on the scale 0 ... 100 (the number shown times the step).
//
// Messages: a slider moved (WM_USER + 104, wParam axis, lParam handle row); the panel's
// recording ended (WM_USER + 105): the next newer row plays, at the top row the panel stops.
#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ui/camera/sensitivity/SenListRules.h"

class QLabel;

namespace kx {

class CKvnChkBut;
class CKvnImgBut;
class CKvnListCtrl;
class CKvnSenSld;
class CKvnTextBut;
class CSenDispDlg;

// This viewer has one language and no choice of the firmware's language: its fixed language
// mode is on.
inline constexpr bool kViewerFixedLanguage = true;

inline constexpr int kSetSenWidth = 882;   // times the scale
inline constexpr int kSetSenHeight = 493;  // times the scale

class CSetSenDlg : public QDialog {
    Q_OBJECT
  public:
    // group: 0 normal, 1 parking; values: thresholds 0 ... 100; step: the page's step (10);
    // fixedLanguage: the viewer's fixed language mode (wider folder text, no "M" filter);
    // folder: the record folder listed first.
    CSetSenDlg(int group, const std::array<int, 3>& values, int step, bool fixedLanguage,
               const std::filesystem::path& folder, int scale, QWidget* parent = nullptr);
    ~CSetSenDlg() override;

    // The thresholds: after OK the numbers shown times the step, else what was given.
    const std::array<int, 3>& values() const { return values_; }

    void ListFolder(const std::filesystem::path& folder);
    // Toggles a filter and refills the rows.
    void ToggleFilter(int filter);
    // A double click on a row: restarts the playing row, plays another.
    void PlayRow(int row);
    void OnRecordingEnded();
    void OnSliderMoved(int axis, int row);

    // The folder picker of the "..." button; tests replace it.
    void SetFolderPicker(std::function<QString(QWidget*, const QString&)> pick) {
        pickFolder_ = std::move(pick);
    }

    const std::vector<std::string>& names() const { return names_; }
    int currentRow() const { return currentRow_; }
    int step() const { return step_; }
    const SenFilters& filters() const { return filters_; }
    CSenDispDlg& panel() { return *panel_; }
    CKvnListCtrl& list() { return *list_; }
    CKvnSenSld& slider(int axis) { return *sliders_[axis]; }
    QLabel& numberField(int axis) { return *numbers_[axis]; }
    QLabel& folderText() { return *folderText_; }
    QLabel& groupTitle() { return *groupTitle_; }
    CKvnChkBut& filterBox(int filter) { return *filterBoxes_[filter]; }
    CKvnImgBut& browseButton() { return *browse_; }
    CKvnTextBut& saveButton() { return *save_; }
    CKvnTextBut& quitButton() { return *quit_; }
    // The name shown in a row.
    std::string RowName(int row) const;

    void accept() override;
    void done(int result) override;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void BuildControls(bool fixedLanguage);
    void FillRows();
    void ShowNumber(int axis, int number);
    void BrowseFolder();
    void SelectRow(int row);
    QRect GroupFrame() const;

    int group_;
    std::array<int, 3> values_;
    std::array<int, 3> shown_{};  // the numbers in the axis fields
    int step_;
    int scale_;
    std::filesystem::path folder_;
    std::vector<std::string> names_;
    SenFilters filters_{true, true, true, true};
    int currentRow_ = -1;

    CSenDispDlg* panel_ = nullptr;
    CKvnListCtrl* list_ = nullptr;
    QLabel* folderText_ = nullptr;
    CKvnImgBut* browse_ = nullptr;
    std::array<CKvnChkBut*, kSenFilterCount> filterBoxes_{};
    std::array<CKvnSenSld*, 3> sliders_{};
    std::array<QLabel*, 3> numbers_{};
    std::array<QLabel*, 3> axisIcons_{};
    QLabel* groupTitle_ = nullptr;
    CKvnTextBut* save_ = nullptr;
    CKvnTextBut* quit_ = nullptr;
    std::function<QString(QWidget*, const QString&)> pickFolder_;
};

}  // namespace kx
