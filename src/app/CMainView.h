#pragma once
// The main view: draws its border, holds the title bar, the tool bar and the panels and lays
// them out; resizes the frame by its border, moves the two splitters, switches the video and
// map full views, routes play requests from the file list to the player and back, handles
// card changes and opens the About box.
#include <QPointer>
#include <QWidget>
#include <filesystem>

#include "app/CAboutDlg.h"
#include "app/MainLayout.h"
#include "app/PlayChain.h"
#include "ui/camera/CSetDevDlg.h"
#include "ui/player/panel/MainViewPorts.h"

namespace kx {

class CardDiscovery;
class CGpsInfoDlg;
class CGpsMapDlg;
class CSizeLine;
class CSplitLine;
class CTitleBar;
class CToolBarDlg;
class MsgEvent;
class ViewerSettings;

// The video full view (wParam 0 of 0x465) and the map full view (wParam 1).
inline constexpr int kFullViewVideo = 0;
inline constexpr int kFullViewMap = 1;

struct MainViewContext {
    CardDiscovery& cards;
    ViewerSettings& settings;
    int scale = 1;
    std::string versionText = "1.00";
};

class CMainView : public QWidget {
    Q_OBJECT
  public:
    CMainView(const MainViewContext& context, QWidget* parent);
    ~CMainView() override;

    // The panels (placeholders until their own windows replace them).
    CTitleBar* titleBar() const { return title_; }
    CToolBarDlg* toolBar() const { return toolBar_; }
    QWidget* fileListPanel() const { return fileList_; }
    QWidget* gpsInfoPanel() const { return gpsInfo_; }
    QWidget* mapPanel() const { return map_; }
    CGpsInfoDlg* gpsInfoDlg() const { return gpsInfoDlg_; }
    CGpsMapDlg* gpsMapDlg() const { return gpsMapDlg_; }
    QWidget* controlPanel() const { return control_; }
    QWidget* timelinePanel() const { return timeline_; }

    // Replaces where play routing and card changes go (tests record them).
    void SetPorts(FileListPort* fileList, PlayerPort* player, TimelinePort* timeline);
    FileListPort& fileListPort() const { return *fileListPort_; }
    PlayerPort& playerPort() const { return *playerPort_; }

    const LayoutState& layoutState() const { return state_; }
    void SetLeftWidth(int width);
    void SetSplitY(int y);
    MainLayout CurrentLayout() const;
    void Relayout();

    // Border 0 while maximised, else 6; the title bar's button follows.
    void SetMaximized(bool maximized);
    bool videoFullView() const { return videoFull_; }
    bool mapFullView() const { return mapFull_; }
    CAboutDlg* aboutBox() const { return about_.data(); }
    CSetDevDlg* cameraSettings() const { return cameraSettings_.data(); }
    // Bring-to-front: the map panel is shown again unless the video fills the view.
    void ShowMapPanel();

    // Drags as the mouse does them, in view coordinates.
    void DragVerticalSplitter(QPoint from, QPoint to);
    void DragHorizontalSplitter(QPoint from, QPoint to);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    enum class Grip {
        None,
        Left,
        Right,
        Top,
        Bottom,
        TopLeft,
        TopRight,
        BottomLeft,
        BottomRight,
        VerticalSplitter,
        HorizontalSplitter
    };
    Grip GripAt(QPoint pos) const;
    static Qt::CursorShape CursorFor(Grip grip);
    static Qt::Edges EdgesOf(Grip grip);
    QRect SizeOutline(Grip grip, QPoint globalPointer) const;
    QRect SplitBar(QPoint pos) const;

    void OnFullView(int which, bool reset);
    void OnPlayRequest(const PlayRequest& request);
    // Opens a listed entry; true when the next recording started instead of it.
    bool OpenListed(const PlayRequest& request);
    // The recording being opened cannot be played: the next one, or a stop; true when the
    // next one started.
    bool SkipUnplayable();
    // The play ended without a next recording.
    void EndOfRun();
    void OnCardChanged(int action, int form);
    void OpenAbout();
    void OpenCameraSettings();
    bool PlayNext();
    void ClearPlayback();
    // The play stopped: the recordings Play next skipped are told in one message.
    void TellSkipped();
    QList<QWidget*> FullViewHidden(int which) const;

    MainViewContext context_;
    LayoutState state_;
    CTitleBar* title_;
    CToolBarDlg* toolBar_;
    QWidget* fileList_;
    QWidget* gpsInfo_;
    QWidget* map_;
    CGpsInfoDlg* gpsInfoDlg_;
    CGpsMapDlg* gpsMapDlg_;
    QWidget* control_;
    QWidget* timeline_;
    FileListPort* fileListPort_;
    PlayerPort* playerPort_;
    TimelinePort* timelinePort_;
    PlayChain chain_;
    bool videoFull_ = false;
    bool mapFull_ = false;
    bool maximizedForFullView_ = false;
    QPointer<CAboutDlg> about_;
    QPointer<CSetDevDlg> cameraSettings_;
    CSizeLine* sizeLine_;
    CSplitLine* splitLine_;
    Grip grip_ = Grip::None;
    QPoint pressGlobal_;
    QRect frameAtPress_;
};

}  // namespace kx
