#pragma once
// The application object: single-instance test, program folder, version text, the viewer
// start-up, then the main frame. Runs once on the user-interface thread.
#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>

#include "app/CMainFrame.h"
#include "app/ViewerKeyFilter.h"
#include "platform/qt/SingleInstance.h"

namespace kx {

// Also the application name, which X11 desktops see as the window class (the desktop entry's
// StartupWMClass).
inline constexpr const char* kProfileKeyName = "Korvane Ondrix SD Player";
// The name of the installed desktop entry (cmake/Install.cmake), so that a desktop matches the
// running viewer's windows to its entry and icon.
inline constexpr const char* kDesktopFileName = "com.korvane.kx_tmq4_viewer";

// The names the desktop knows the program by: the internal application name (window class),
// the desktop entry, and the product name shown with every window's title.
void SetProgramNames();

class COndrixSDApp {
  public:
    COndrixSDApp();
    // A viewer whose files (lng/) lie in programFolder, for a process of another name (tests).
    explicit COndrixSDApp(std::filesystem::path programFolder);
    ~COndrixSDApp();

    // The start-up with the program's command line; false ends the process at once without a
    // window. The paths on it are opened once the window shows, or handed to the viewer that
    // already runs.
    bool InitInstance(const QStringList& arguments);
    int ExitInstance(int exitCode);

    CMainFrame* mainFrame() const { return mainFrame_.get(); }
    ViewerKeyFilter& keyFilter() { return keyFilter_; }
    const std::filesystem::path& programPath() const { return programPath_; }
    const std::string& versionText() const { return versionText_; }

  private:
    std::unique_ptr<SingleInstance> singleInstance_;
    std::unique_ptr<CMainFrame> mainFrame_;
    ViewerKeyFilter keyFilter_;
    std::filesystem::path programPath_;
    std::string versionText_;
};

}  // namespace kx
