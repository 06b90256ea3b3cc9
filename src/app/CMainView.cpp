/*
 * Lays out and coordinates the main window's panels inside one widget: the title bar, tool bar,
 * file list, GPS info, map, player control and timeline. A LayoutState (scale, border, left width,
 * split y) goes through ComputeMainLayout on every Relayout. Mouse events on the border and
 * splitters draw outlines and then apply a new frame geometry or layout value. Posted messages and
 * play requests arrive through event(). Playback goes through three ports (file list, player,
 * timeline), with chain_ tracking a Play-next run. Full view, card changes and the single About
 * and camera-settings dialogs are also handled here.
 */
#include "app/CMainView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "app/CAboutDlg.h"
#include "app/CSizeLine.h"
#include "app/CSplitLine.h"
#include "app/CTitleBar.h"
#include "app/PanelLinks.h"
#include "app/PlayChange.h"
#include "base/ViewerSettings.h"
#include "library/CardDiscovery.h"
#include "library/FileEntry.h"
#include "library/RecordingName.h"
#include "platform/Trace.h"
#include "platform/qt/PostMsg.h"
#include "ui/PlayRequestEvent.h"
#include "ui/camera/CSetDevDlg.h"
#include "ui/format/CFmtDlg.h"
#include "ui/library/CFileListDlg.h"
#include "ui/library/CToolBarDlg.h"
#include "ui/map/CGpsInfoDlg.h"
#include "ui/map/CGpsMapDlg.h"
#include "ui/player/panel/CDispCtrlDlg.h"
#include "ui/player/view/PresenterChoice.h"
#include "ui/player/view/QtWaveOut.h"
#include "ui/skin/SkinColors.h"
#include "ui/timeline/CTimeLineDlg.h"

namespace kx {
namespace {

// These reference the skin's colours, so they follow whatever the skin defines.
const QColor& kBorderColour = skin::kBorder;
const QColor& kViewBackground = skin::kDialogBackground;

// The file list as the main view's FileListPort; a child of the view, which thus owns it.
class FileListPortOf : public QObject, public FileListPort {
  public:
    FileListPortOf(CFileListDlg& list, QObject* parent) : QObject(parent), list_(list) {}
    bool PlayNext() override { return list_.PlayNext(); }
    void ForgetPlayingRow() override { list_.ForgetPlayingRow(); }
    // Returns the entry in the list that matches the copy. OpenListed treats a null result as a
    // row that is gone.
    FileEntry* FindListed(const FileEntry& copy) override { return list_.FindListed(copy); }
    void Rescan() override { list_.Scan(); }

  private:
    CFileListDlg& list_;
};

// The timeline panel as the main view reaches it.
class TimelinePanel final : public CTimeLineDlg, public TimelinePort {
  public:
    using CTimeLineDlg::CTimeLineDlg;
    // Routes the port's Clear to the timeline dialog's own Clear.
    void Clear() override { CTimeLineDlg::Clear(); }
};

}  // namespace

CMainView::CMainView(const MainViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("CMainView"));
    setAccessibleName(QStringLiteral("CMainView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    const int s = context_.scale;
    // The initial left width and split are computed for the minimum frame height at this scale,
    // the size the frame starts at.
    state_.scale = s;
    state_.leftWidth = InitialLeftWidth(s);
    state_.splitY = InitialSplitY(kFrameMinHeight * s, s);

    title_ = new CTitleBar(this, s, this);
    toolBar_ = new CToolBarDlg(context_.cards, this, s, this);
    connect(toolBar_, &CToolBarDlg::settingsRequested, this, &CMainView::OpenCameraSettings);
    // The file list and the timeline report play changes to the shared ViewerPlayChange.
    auto* fileList = new CFileListDlg(context_.settings, this, &ViewerPlayChange(), s, this);
    gpsInfoDlg_ = new CGpsInfoDlg(s, this);
    MapPageOptions mapOptions = MapPageOptions::FromSettings(context_.settings, s);
    // A web view makes Qt compose the window through OpenGL: on a display without it the window
    // would never show, so the map stays off there. (The headless offscreen platform composes
    // web views without OpenGL.)
    if (!PresenterChoice::Viewer().OpenGlWorks() &&
        QGuiApplication::platformName() != QLatin1String("offscreen"))
        mapOptions.mapOn = false;
    gpsMapDlg_ = new CGpsMapDlg(mapOptions, this, this);
    // The layout places gpsInfo_ and map_ as plain widgets; gpsMapDlg_ is kept for its full-view
    // button.
    gpsInfo_ = gpsInfoDlg_;
    map_ = gpsMapDlg_;
    auto* control =
        new CDispCtrlDlg(context_.settings, this, s, std::make_unique<QtWaveOut>(), this);
    auto* timeline = new TimelinePanel(nullptr, nullptr, &ViewerPlayChange(), s, this);
    fileList_ = fileList;
    control_ = control;
    timeline_ = timeline;
    // From here on, playback is driven through these ports, not through the concrete panels.
    SetPorts(new FileListPortOf(*fileList, this), control, timeline);
    new PanelLinks({*fileList, *control, *timeline, *gpsInfoDlg_, *gpsMapDlg_}, context_.settings,
                   s, this);
    // The format dialog tells this view of a changed card with 0x46B when it is done.
    connect(toolBar_, &CToolBarDlg::formatRequested, this, [this] {
        // A new format dialog is made for each request. It is parented to the frame and deletes
        // itself when closed.
        auto* format =
            new CFmtDlg(context_.cards, context_.settings, this, context_.scale, window());
        format->setAttribute(Qt::WA_DeleteOnClose);
        format->open();
    });

    // These are the outlines shown while the frame border or a splitter is dragged.
    sizeLine_ = new CSizeLine(this);
    splitLine_ = new CSplitLine(this);
}

CMainView::~CMainView() = default;

// The ports are only stored here; this view does not delete them.
void CMainView::SetPorts(FileListPort* fileList, PlayerPort* player, TimelinePort* timeline) {
    fileListPort_ = fileList;
    playerPort_ = player;
    timelinePort_ = timeline;
}

void CMainView::SetLeftWidth(int width) {
    // Relayout limits the value to the view's size once the view is visible.
    state_.leftWidth = width;
    Relayout();
}

void CMainView::SetSplitY(int y) {
    state_.splitY = y;
    Relayout();
}

void CMainView::SetMaximized(bool maximized) {
    // A maximised window has no border, so GripAt finds no edge or corner grips.
    state_.border = maximized ? 0 : kViewBorder;
    title_->SetMaximized(maximized);
    Relayout();
}

MainLayout CMainView::CurrentLayout() const {
    return ComputeMainLayout(state_, size());
}

void CMainView::Relayout() {
    // Before the view is shown its size is not the frame's yet: limits wait for the real size.
    if (isVisible()) LimitLayoutState(state_, size());
    MainLayout layout = CurrentLayout();
    // In a full view one panel fills the whole view. The other panels keep their old geometry, but
    // OnFullView has hidden them.
    if (videoFull_) {
        control_->setGeometry(rect());
    } else if (mapFull_) {
        map_->setGeometry(rect());
    } else {
        title_->setGeometry(layout.title);
        toolBar_->setGeometry(layout.toolBar);
        fileList_->setGeometry(layout.fileList);
        gpsInfo_->setGeometry(layout.gpsInfo);
        map_->setGeometry(layout.map);
        control_->setGeometry(layout.control);
        timeline_->setGeometry(layout.timeline);
    }
    update();
}

void CMainView::resizeEvent(QResizeEvent*) {
    Relayout();
}

void CMainView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The whole rectangle is filled, as WA_OpaquePaintEvent requires.
    painter.fillRect(rect(), kViewBackground);
    const int b = state_.border;
    if (b > 0 && !videoFull_ && !mapFull_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kBorderColour);
        QRegion ring(rect());
        // The clip is the outer rectangle minus the inner one, so drawing the full rectangle
        // paints only a ring b pixels wide.
        painter.setClipRegion(ring.subtracted(QRegion(rect().adjusted(b, b, -b, -b))));
        painter.drawRect(rect());
    }
}

void CMainView::ShowMapPanel() {
    // During a video full view the map stays hidden.
    if (!videoFull_) map_->show();
}

// ---- border and splitters ----

CMainView::Grip CMainView::GripAt(QPoint pos) const {
    // In a full view nothing can be resized.
    if (videoFull_ || mapFull_) return Grip::None;
    const int b = state_.border;
    if (b > 0) {
        bool left = pos.x() < b, right = pos.x() >= width() - b;
        bool top = pos.y() < b, bottom = pos.y() >= height() - b;
        // Corners are tested before edges, so a point in both a side band and a top or bottom band
        // is a corner. With b = 4 and width 1000, the point (998, 2) is TopRight.
        if (top && left) return Grip::TopLeft;
        if (top && right) return Grip::TopRight;
        if (bottom && left) return Grip::BottomLeft;
        if (bottom && right) return Grip::BottomRight;
        if (left) return Grip::Left;
        if (right) return Grip::Right;
        if (top) return Grip::Top;
        if (bottom) return Grip::Bottom;
    }
    // The splitters are tested only when the point is not on the border.
    MainLayout layout = CurrentLayout();
    if (layout.verticalSplitter.contains(pos)) return Grip::VerticalSplitter;
    if (layout.horizontalSplitter.contains(pos)) return Grip::HorizontalSplitter;
    return Grip::None;
}

Qt::CursorShape CMainView::CursorFor(Grip grip) {
    switch (grip) {
        case Grip::Left:
        case Grip::Right:
            return Qt::SizeHorCursor;
        case Grip::Top:
        case Grip::Bottom:
            return Qt::SizeVerCursor;
        case Grip::TopLeft:
        case Grip::BottomRight:
            return Qt::SizeFDiagCursor;
        case Grip::TopRight:
        case Grip::BottomLeft:
            return Qt::SizeBDiagCursor;
        case Grip::VerticalSplitter:
            return Qt::SplitHCursor;
        case Grip::HorizontalSplitter:
            return Qt::SplitVCursor;
        case Grip::None:
            break;
    }
    // Grip::None, and any value not listed, gets the arrow cursor.
    return Qt::ArrowCursor;
}

Qt::Edges CMainView::EdgesOf(Grip grip) {
    switch (grip) {
        case Grip::Left:
            return Qt::LeftEdge;
        case Grip::Right:
            return Qt::RightEdge;
        case Grip::Top:
            return Qt::TopEdge;
        case Grip::Bottom:
            return Qt::BottomEdge;
        case Grip::TopLeft:
            return Qt::TopEdge | Qt::LeftEdge;
        case Grip::TopRight:
            return Qt::TopEdge | Qt::RightEdge;
        case Grip::BottomLeft:
            return Qt::BottomEdge | Qt::LeftEdge;
        case Grip::BottomRight:
            return Qt::BottomEdge | Qt::RightEdge;
        default:
            // Splitters and None have no edges, so mousePressEvent never starts a system resize
            // for them.
            return {};
    }
}

QRect CMainView::SizeOutline(Grip grip, QPoint globalPointer) const {
    QRect r = frameAtPress_;
    // The outline is always worked out from the frame and pointer as they were at the press, not
    // from the previous move.
    QPoint d = globalPointer - pressGlobal_;
    const int minW = kFrameMinWidth * context_.scale, minH = kFrameMinHeight * context_.scale;
    bool left = grip == Grip::Left || grip == Grip::TopLeft || grip == Grip::BottomLeft;
    bool right = grip == Grip::Right || grip == Grip::TopRight || grip == Grip::BottomRight;
    bool top = grip == Grip::Top || grip == Grip::TopLeft || grip == Grip::TopRight;
    bool bottom = grip == Grip::Bottom || grip == Grip::BottomLeft || grip == Grip::BottomRight;
    // QRect's right and bottom are inclusive, hence the ±1. For example, with left 100, right
    // 1099, minW 900 and d.x = +300, the left becomes min(400, 200) = 200, which leaves exactly
    // 900.
    if (left) r.setLeft(std::min(r.left() + d.x(), r.right() + 1 - minW));
    if (right) r.setRight(std::max(r.right() + d.x(), r.left() + minW - 1));
    if (top) r.setTop(std::min(r.top() + d.y(), r.bottom() + 1 - minH));
    if (bottom) r.setBottom(std::max(r.bottom() + d.y(), r.top() + minH - 1));
    return r;
}

QRect CMainView::SplitBar(QPoint pos) const {
    MainLayout layout = CurrentLayout();
    QRect bar;
    // The bar is kPanelGap thick, at the pointer along the grabbed splitter. It depends on grip_,
    // which must already be set.
    if (grip_ == Grip::VerticalSplitter)
        bar = QRect(pos.x(), layout.verticalSplitter.top(), kPanelGap,
                    layout.verticalSplitter.height());
    else
        bar = QRect(layout.horizontalSplitter.left(), pos.y(), layout.horizontalSplitter.width(),
                    kPanelGap);
    // The bar is converted to global coordinates for the split outline.
    return QRect(mapToGlobal(bar.topLeft()), bar.size());
}

void CMainView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    grip_ = GripAt(event->position().toPoint());
    pressGlobal_ = event->globalPosition().toPoint();
    // The pointer and frame at the press are the base for SizeOutline during the whole drag.
    frameAtPress_ = window()->geometry();
    // A Wayland window can neither place itself nor an outline: the compositor resizes it
    // from the border, and the press is then over.
    const Qt::Edges edges = EdgesOf(grip_);
    if (edges && QGuiApplication::platformName() == QLatin1String("wayland")) {
        if (QWindow* handle = window()->windowHandle();
            handle && handle->startSystemResize(edges)) {
            // The grip is cleared so that the move and release events of this press do nothing.
            grip_ = Grip::None;
            return;
        }
    }
    // A splitter shows the split bar; a border grip shows an outline at the current frame; no grip
    // shows nothing.
    if (grip_ == Grip::VerticalSplitter || grip_ == Grip::HorizontalSplitter)
        splitLine_->ShowAt(SplitBar(event->position().toPoint()));
    else if (grip_ != Grip::None)
        sizeLine_->ShowAt(frameAtPress_);
}

void CMainView::mouseMoveEvent(QMouseEvent* event) {
    QPoint pos = event->position().toPoint();
    // With no drag in progress, moving only sets the cursor for whatever lies under the pointer.
    if (grip_ == Grip::None) {
        setCursor(CursorFor(GripAt(pos)));
        return;
    }
    if (grip_ == Grip::VerticalSplitter || grip_ == Grip::HorizontalSplitter)
        splitLine_->ShowAt(SplitBar(pos));
    else
        sizeLine_->ShowAt(SizeOutline(grip_, event->globalPosition().toPoint()));
}

void CMainView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || grip_ == Grip::None) return;
    QPoint pos = event->position().toPoint();
    Grip grip = grip_;
    // The grip is cleared and both outlines hidden before the result is applied.
    grip_ = Grip::None;
    splitLine_->hide();
    sizeLine_->hide();
    if (grip == Grip::VerticalSplitter)
        SetLeftWidth(LeftWidthForPointer(pos.x()));
    else if (grip == Grip::HorizontalSplitter)
        SetSplitY(SplitYForPointer(pos.y(), context_.scale, state_.border));
    else
        window()->setGeometry(SizeOutline(grip, event->globalPosition().toPoint()));
}

void CMainView::leaveEvent(QEvent*) {
    // During a drag the sizing cursor is kept even when the pointer leaves the view.
    if (grip_ == Grip::None) unsetCursor();
}

void CMainView::DragVerticalSplitter(QPoint from, QPoint to) {
    // This does the same press, move and release steps without mouse events. grip_ is set first
    // because SplitBar reads it.
    grip_ = Grip::VerticalSplitter;
    splitLine_->ShowAt(SplitBar(from));
    splitLine_->ShowAt(SplitBar(to));
    grip_ = Grip::None;
    splitLine_->hide();
    SetLeftWidth(LeftWidthForPointer(to.x()));
}

void CMainView::DragHorizontalSplitter(QPoint from, QPoint to) {
    grip_ = Grip::HorizontalSplitter;
    splitLine_->ShowAt(SplitBar(from));
    splitLine_->ShowAt(SplitBar(to));
    grip_ = Grip::None;
    splitLine_->hide();
    SetSplitY(SplitYForPointer(to.y(), context_.scale, state_.border));
}

// ---- messages ----

bool CMainView::event(QEvent* event) {
    // Play requests are handled before the posted messages.
    if (event->type() == PlayRequestEvent::EventType()) {
        OnPlayRequest(static_cast<const PlayRequestEvent&>(*event).request());
        return true;
    }
    // Every MsgEvent is consumed, even one with no case below.
    if (event->type() != MsgEvent::EventType()) return QWidget::event(event);
    const auto& message = static_cast<const MsgEvent&>(*event);
    switch (message.msg()) {
        case Msg::FullView:
            // An lParam of 1 asks for the control's button to be reset.
            OnFullView(static_cast<int>(message.wParam()), message.lParam() == 1);
            break;
        case Msg::CameraTemperature:
            toolBar_->SetTemperature(static_cast<int>(message.wParam()));
            break;
        case Msg::CardChanged:
            OnCardChanged(static_cast<int>(message.wParam()), static_cast<int>(message.lParam()));
            break;
        case Msg::CommandAbout:
            OpenAbout();
            break;
        default:
            break;
    }
    return true;
}

QList<QWidget*> CMainView::FullViewHidden(int which) const {
    QList<QWidget*> hidden = {title_, toolBar_, fileList_, gpsInfo_, timeline_};
    // A video full view also hides the map; a map full view hides the control instead.
    hidden.append(which == kFullViewVideo ? map_ : control_);
    return hidden;
}

void CMainView::OnFullView(int which, bool resetButton) {
    // Values other than video and map are ignored.
    if (which != kFullViewVideo && which != kFullViewMap) return;
    // Only a video full view reports back to the control panel: FullView is posted to it with
    // lParam 1.
    if (resetButton && which == kFullViewVideo) postMsg(control_, Msg::FullView, which, 1);
    bool& flag = which == kFullViewVideo ? videoFull_ : mapFull_;
    bool& other = which == kFullViewVideo ? mapFull_ : videoFull_;
    if (!flag) {
        // One full view ends the other first. For example, entering video while the map is full
        // first leaves the map (its panels are shown again, and the frame is restored only if that
        // full view had maximised it), then hides the panels again for video.
        if (other) OnFullView(which == kFullViewVideo ? kFullViewMap : kFullViewVideo, false);
        flag = true;
        for (QWidget* panel : FullViewHidden(which)) panel->hide();
        QWidget* frame = window();
        // The frame is maximised only if it was not already, and that is remembered, so leaving
        // the full view restores the normal state only then. When the view is itself the window,
        // nothing is maximised.
        if (frame != this && !frame->isMaximized()) {
            maximizedForFullView_ = true;
            frame->showMaximized();
        }
    } else {
        flag = false;
        for (QWidget* panel : FullViewHidden(which)) panel->show();
        if (maximizedForFullView_) {
            maximizedForFullView_ = false;
            window()->showNormal();
        }
    }
    // The map's button shows the state, also when Escape or the video left the map full view.
    gpsMapDlg_->SetFullViewButton(mapFull_);
    Relayout();
}

bool CMainView::PlayNext() {
    bool started = fileListPort_->PlayNext();
    // The chain is told whether a next recording started, and the play change is busy exactly when
    // one did.
    chain_.NextRequested(started);
    ViewerPlayChange().SetBusy(started);
    return started;
}

void CMainView::ClearPlayback() {
    playerPort_->StopAndClear();
    toolBar_->SetFileName(QString());
    timelinePort_->Clear();
}

void CMainView::TellSkipped() {
    const std::vector<std::string> skipped = chain_.Stopped();
    if (!skipped.empty()) playerPort_->TellSkipped(skipped);
}

void CMainView::EndOfRun() {
    // In player mode 0 the recording stays loaded and playback only stops. In other modes the
    // player and timeline are cleared and the row forgotten. Skipped names are reported either
    // way.
    if (playerPort_->PlayerMode() == 0) {
        // A prepared recording stays; it only stops showing itself as playing.
        if (playerPort_->ShowsPlaying()) playerPort_->TogglePlay();
    } else {
        ClearPlayback();
        fileListPort_->ForgetPlayingRow();
    }
    TellSkipped();
}

void CMainView::OnPlayRequest(const PlayRequest& request) {
    // This stays true only when a new playback started from this request. Otherwise the wait is
    // lowered at the end.
    bool nextStarted = false;
    switch (request.kind) {
        case PlayRequest::Kind::Next:
            nextStarted = PlayNext();
            if (!nextStarted) EndOfRun();
            break;
        case PlayRequest::Kind::Unplayable:
            nextStarted = SkipUnplayable();
            break;
        case PlayRequest::Kind::Close:
            ClearPlayback();
            if (request.forgetPlayingRow) fileListPort_->ForgetPlayingRow();
            TellSkipped();
            break;
        case PlayRequest::Kind::Pause:
            if (playerPort_->ShowsPlaying()) playerPort_->TogglePlay();
            break;
        case PlayRequest::Kind::Restart:
            playerPort_->SeekToStart();
            ViewerPlayChange().SetBusy(false);
            break;
        case PlayRequest::Kind::Play:
            // A continuing Play goes ahead only if the chain still holds the continuation.
            if (request.options.continuing && !chain_.TakeContinuation()) {
                // Stopped since Play next asked for it: it does not play. With nothing loaded
                // no play change is on its way any more.
                if (!playerPort_->HasRecording()) ViewerPlayChange().SetBusy(false);
                break;
            }
            nextStarted = OpenListed(request);
            break;
    }
    if (!nextStarted) ViewerPlayChange().LowerWait();
}

bool CMainView::OpenListed(const PlayRequest& request) {
    // The player and the timeline keep the listed entry (its measured duration is written back
    // into it), so the request's copy only names it. A row deleted or rescanned away while the
    // request waited is not played.
    const FileEntry* entry = fileListPort_->FindListed(request.entry);
    if (!entry) {
        ViewerPlayChange().SetBusy(false);
        return false;
    }
    chain_.Opening(entry->name, request.options.continuing);
    toolBar_->SetFileName(QString::fromStdString(DisplayName(entry->name, entry->scheme)));
    // A successful Open returns false, so OnPlayRequest lowers the wait. True comes back only when
    // the entry could not be opened and SkipUnplayable started another one.
    if (playerPort_->Open(*entry, request.options)) return false;
    return SkipUnplayable();
}

bool CMainView::SkipUnplayable() {
    // The trace is written only when the chain marks the current name as unplayable.
    if (chain_.Unplayable())
        Trace("CMainView::PlayNext", __LINE__, "%s cannot be played: Play next skipped it\n",
              chain_.current().c_str());
    // The next recording is tried; if there is none, playback is cleared and the skipped names are
    // reported.
    if (PlayNext()) return true;
    ClearPlayback();
    fileListPort_->ForgetPlayingRow();
    TellSkipped();
    return false;
}

void CMainView::OnCardChanged(int action, int form) {
    CardChangeSteps steps = PlanCardChange(action, context_.cards.selectedCard(), form,
                                           context_.settings.recordFolder());
    // The record folder is set before the rescan below, so the list is built from the new folder.
    if (steps.recordFolder) context_.settings.SetRecordFolder(*steps.recordFolder);
    if (steps.resetAndRescan) {
        // The trace is written only when something was loaded. The clear and rescan happen in any
        // case.
        if (playerPort_->HasRecording())
            Trace("CMainView::OnCardChanged", __LINE__,
                  "the card changed while %s was loaded: playback stopped, %s is listed anew\n",
                  toolBar_->fileName().toUtf8().constData(),
                  context_.settings.recordFolder().c_str());
        ClearPlayback();
        TellSkipped();
        fileListPort_->Rescan();
    }
    if (steps.refreshToolBar) {
        toolBar_->Refresh();
        // The About box shows the card's firmware; it would be stale.
        if (about_) about_->accept();
    }
}

void CMainView::OpenAbout() {
    // Only one About box exists at a time; a second request raises the open one.
    if (about_) {
        about_->raise();
        return;
    }
    about_ = new CAboutDlg(context_.cards.selectedCard(), context_.versionText, context_.scale,
                           window());
    // The box deletes itself when closed.
    about_->setAttribute(Qt::WA_DeleteOnClose);
    about_->open();
}

void CMainView::OpenCameraSettings() {
    // An open camera-settings dialog is raised instead of a second one being made.
    if (cameraSettings_) {
        cameraSettings_->raise();
        return;
    }
    // Playback pauses before the card's settings are edited.
    if (playerPort_->ShowsPlaying()) playerPort_->TogglePlay();
    cameraSettings_ =
        new CSetDevDlg(this, context_.cards.selectedCard(), &context_.settings, context_.scale);
    cameraSettings_->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is modal to the whole application and deletes itself when closed.
    cameraSettings_->setWindowModality(Qt::ApplicationModal);
    cameraSettings_->open();
}

}  // namespace kx
