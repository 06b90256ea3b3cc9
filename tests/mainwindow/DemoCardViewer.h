#pragma once
// The viewer's main view with its real panels over a small demo card (two days of recordings),
// optionally with files named like recordings that cannot be played. The control panel's
// message boxes are recorded instead of shown.
#include <QString>
#include <string>
#include <vector>

#include "mainwindow/MainWindowFixture.h"

namespace kx {

class CDispCtrlDlg;
class CFileListDlg;
class CTimeLineDlg;

namespace test {

class DemoCardViewer {
  public:
    // unplayable: recording names (without extension) written as torn MP4 files.
    explicit DemoCardViewer(const std::vector<std::string>& unplayable = {}, bool watch = false);

    std::filesystem::path Record() const;
    int RowOf(const std::string& name) const;
    // Double-clicks the listed recording of that name.
    void Activate(const std::string& name);
    // True once the control panel plays that recording (started, the picture shown).
    bool WaitPlaying(const std::string& name, int ms = 20000);
    // The message boxes the control panel showed, in order.
    const std::vector<QString>& warnings() const { return warnings_; }

    MainWindowFixture fixture;
    CFileListDlg* list = nullptr;
    CDispCtrlDlg* control = nullptr;
    CTimeLineDlg* timeline = nullptr;

  private:
    std::vector<QString> warnings_;
};

}  // namespace test
}  // namespace kx
