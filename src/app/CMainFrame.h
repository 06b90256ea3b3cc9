#pragma once
// The viewer's main window: a frame without the system's caption holding the main view. It
// shows the waiting box, answers the bring-to-front command of a second start, turns volume
// arrivals and removals into card changes, keeps its geometry in setup.ini, and opens a folder
// or a recording dropped on it or handed to the viewer (app/OpenPath.h).
#include <QMainWindow>
#include <memory>

#include "app/CMainView.h"

namespace kx {

class MountWatcher;
class VolumeProvider;

inline constexpr const char* kMainWindowTitle = "KX-TMQ4_Viewer";

// setup.ini keys of the remembered window geometry.
inline constexpr const char* kKeyWindowWidth = "window_width";
inline constexpr const char* kKeyWindowHeight = "window_height";
inline constexpr const char* kKeyWindowMaximized = "window_maximized";
inline constexpr const char* kKeyLeftWidth = "left_width";
inline constexpr const char* kKeySplitY = "split_y";
// The display scale the sizes above were saved at: a start at another scale converts them.
inline constexpr const char* kKeyLayoutScale = "layout_scale";

// How long the window system may take to maximise the frame before the frame does it itself.
inline constexpr int kMaximizeSettleMs = 150;

class CMainFrame : public QMainWindow {
    Q_OBJECT
  public:
    // watchVolumes: the volumes whose arrivals and removals are watched (none in most tests).
    explicit CMainFrame(const MainViewContext& context,
                        const VolumeProvider* watchVolumes = nullptr, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CMainView* view() const { return view_; }
    QSize MinimumFrameSize() const;

    // Restores a minimised frame, or shows it and its map panel; makes it the active window.
    void BringToFront();
    // Size, maximised state, left width and split y from setup.ini (when present and sane,
    // converted from the scale they were saved at and kept within the layout's minimums), and
    // back.
    void RestoreGeometry();
    // The start-up's showing: the remembered geometry, then shown normal or maximised.
    void ShowAtStart();
    void SaveGeometry() const;
    // Whether the next show should maximise (the remembered state).
    bool startMaximized() const { return startMaximized_; }
    // Opens a folder or a recording; false (after a message) for anything else.
    bool OpenPath(const QString& path);

  protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void OnDeviceChange(std::intptr_t kind);
    void ShowWaitingBox();

    MainViewContext context_;
    CMainView* view_;
    QRect restoreRect_;           // the frame before it was maximised
    bool filledByFrame_ = false;  // the frame itself filled the screen (no window manager)
    std::unique_ptr<MountWatcher> watcher_;
    bool startMaximized_ = false;
};

// The program's icon, drawn by the program.
QIcon ProgramIcon();

}  // namespace kx
