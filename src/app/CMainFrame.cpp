/*
 * Runs the viewer's main window around a single CMainView. It centres itself at the layout's
 * minimum size and registers with ViewerPlayChange. It can also own a MountWatcher whose callback
 * only posts DeviceChange messages; event() turns those into card changes for the view. Geometry
 * is read from and written to the settings through RestoreGeometry and SaveGeometry, with lengths
 * converted between display scales. It also fills the screen itself when a maximise is not carried
 * out by the window system, and opens dropped paths once the drop is over.
 */
#include "app/CMainFrame.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "app/CWaitingBox.h"
#include "app/OpenPath.h"
#include "app/PlayChange.h"
#include "base/ViewerSettings.h"
#include "library/CardDiscovery.h"
#include "library/MountWatcher.h"
#include "platform/qt/PostMsg.h"
#include "ui/skin/SkinColors.h"

namespace kx {

// Draws the same picture at five sizes and adds each as a pixmap, so QIcon can pick the nearest
// size: a rounded square, a ring made of two circles, and a small dot at the top right.
QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(skin::kBorder);
        painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        painter.setBrush(skin::kKindColors[0]);
        painter.drawEllipse(QRectF(size * 0.22, size * 0.22, size * 0.56, size * 0.56));
        painter.setBrush(skin::kPanelBackground);
        painter.drawEllipse(QRectF(size * 0.36, size * 0.36, size * 0.28, size * 0.28));
        painter.setBrush(skin::kKindColors[3]);
        painter.drawEllipse(QRectF(size * 0.70, size * 0.12, size * 0.14, size * 0.14));
        // The painter is ended before the image is turned into a pixmap, so every stroke is in the
        // image.
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

CMainFrame::CMainFrame(const MainViewContext& context, const VolumeProvider* watchVolumes,
                       QWidget* parent)
    : QMainWindow(parent), context_(context) {
    setWindowTitle(QString::fromLatin1(kMainWindowTitle));
    setObjectName(QStringLiteral("CMainFrame"));
    // Without the system caption the view draws its own title bar and border and does its own
    // resizing. The min/max hint keeps maximise and minimise available.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinMaxButtonsHint);
    setWindowIcon(ProgramIcon());
    // A folder or a recording dropped anywhere on the window is opened.
    setAcceptDrops(true);
    view_ = new CMainView(context_, this);
    setCentralWidget(view_);
    // The first window is the layout's minimum, the size its initial values are made for.
    setMinimumSize(MinimumFrameSize());
    // The window starts at its minimum size; RestoreGeometry may enlarge it later.
    resize(MinimumFrameSize());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The frame is registered with the play change here and unregistered in the destructor.
    ViewerPlayChange().SetFrame(this);
    if (watchVolumes) {
        // The watcher's thread only posts; the card rules run here on the interface thread.
        watcher_ = std::make_unique<MountWatcher>(*watchVolumes, [target = QtMsgTarget(this)](
                                                                     VolumeEvent change) mutable {
            // An Arrival becomes kDeviceArrival, and every other event becomes
            // kDeviceRemoveComplete. The message is posted to this frame, so OnDeviceChange runs
            // in event() on the interface thread.
            target.Post(Msg::DeviceChange,
                        change == VolumeEvent::Arrival ? kDeviceArrival : kDeviceRemoveComplete, 0);
        });
    }
}

CMainFrame::~CMainFrame() {
    // The watcher is destroyed before the frame is unregistered from the play change.
    watcher_.reset();
    ViewerPlayChange().SetFrame(nullptr);
}

QSize CMainFrame::MinimumFrameSize() const {
    return QSize(kFrameMinWidth * context_.scale, kFrameMinHeight * context_.scale);
}

void CMainFrame::BringToFront() {
    // A minimised frame is only restored. Otherwise the frame is shown and so is the map panel,
    // which may have been hidden.
    if (isMinimized()) {
        showNormal();
    } else {
        show();
        view_->ShowMapPanel();
    }
    raise();
    activateWindow();
}

void CMainFrame::RestoreGeometry() {
    const ViewerSettings& settings = context_.settings;
    const int scale = context_.scale;
    // Files written before the scale was kept hold sizes of the scale they are read at.
    int saved = settings.ReadInt(kKeyLayoutScale, scale);
    // A saved scale outside 1..kMaxLayoutScale counts as the current one.
    if (saved < 1 || saved > kMaxLayoutScale) saved = scale;
    // A missing width or height reads as 0. The check below then keeps the minimum size unless
    // both rescaled lengths reach the minimum.
    int width = RescaledLength(settings.ReadInt(kKeyWindowWidth, 0), saved, scale);
    int height = RescaledLength(settings.ReadInt(kKeyWindowHeight, 0), saved, scale);
    QSize minimum = MinimumFrameSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && width >= minimum.width() && height >= minimum.height()) {
        // A size remembered on a larger screen is cut to this one (never below the minimum).
        QRect area = screen->availableGeometry();
        // Each side is clipped to the screen's available area, but never below the minimum. For
        // example, a saved 2000×1200 on a 1920×1040 area with a 900×600 minimum gives 1920×1040.
        resize(std::min(width, std::max(area.width(), minimum.width())),
               std::min(height, std::max(area.height(), minimum.height())));
        move(area.center() - rect().center());
    }
    // Only the value 1 means maximised; any other value or a missing key means a normal start.
    startMaximized_ = settings.ReadInt(kKeyWindowMaximized, 0) == 1;

    LayoutState state = view_->layoutState();
    // A value of -1 means nothing was saved, and the view's current left width or split is kept.
    int left = settings.ReadInt(kKeyLeftWidth, -1);
    if (left >= 0) state.leftWidth = RescaledLength(left, saved, scale);
    int split = settings.ReadInt(kKeySplitY, -1);
    if (split >= 0) state.splitY = RescaledLength(split, saved, scale);
    // The layout is fitted to the size the window will actually have: the screen's available area
    // (at least the minimum) for a maximised start, else the size just set.
    const QSize shown =
        startMaximized_ && screen ? screen->availableGeometry().size().expandedTo(minimum) : size();
    FitRestoredLayout(state, shown);
    // Each setter relayouts the view with the fitted value.
    view_->SetLeftWidth(state.leftWidth);
    view_->SetSplitY(state.splitY);
}

void CMainFrame::ShowAtStart() {
    // RestoreGeometry must run first, because it sets startMaximized_.
    RestoreGeometry();
    if (startMaximized_)
        showMaximized();
    else
        show();
}

void CMainFrame::SaveGeometry() const {
    const ViewerSettings& settings = context_.settings;
    // A maximised or full-screen window saves its normal size, so the next normal start gets that
    // size rather than the screen's.
    QSize size = isMaximized() || isFullScreen() ? normalGeometry().size() : this->size();
    if (size.isValid()) {
        settings.WriteInt(kKeyWindowWidth, size.width());
        settings.WriteInt(kKeyWindowHeight, size.height());
    }
    // The maximised flag is written on every save, whether or not a size was written.
    settings.WriteInt(kKeyWindowMaximized, isMaximized() ? 1 : 0);
    settings.WriteInt(kKeyLeftWidth, view_->layoutState().leftWidth);
    settings.WriteInt(kKeySplitY, view_->layoutState().splitY);
    // The scale is saved with the lengths, so a start at another scale can convert them.
    settings.WriteInt(kKeyLayoutScale, context_.scale);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Geometry is saved on each close event, before the base class handles it.
    SaveGeometry();
    QMainWindow::closeEvent(event);
}

void CMainFrame::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        // The view drops or restores its border and updates its title bar on every change of
        // window state.
        view_->SetMaximized(isMaximized());
        auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // This runs only when the window becomes maximised. The normal geometry is remembered
        // first, to compare against and to go back to.
        if (isMaximized() && !(change->oldState() & Qt::WindowMaximized)) {
            restoreRect_ = geometry();
            // Without a window manager nobody resizes a maximised window: fill the screen's
            // work area here once the window system has had its chance.
            QTimer::singleShot(kMaximizeSettleMs, this, [this] {
                const QScreen* shown = screen();
                // An unchanged geometry after the delay means nobody resized the window, so the
                // frame fills the screen itself and remembers that it did.
                if (isMaximized() && shown && geometry() == restoreRect_ && windowHandle()) {
                    filledByFrame_ = true;
                    // Through the native window, so the widget keeps its maximised state.
                    windowHandle()->setGeometry(shown->availableGeometry());
                }
            });
        } else if (!isMaximized() && (change->oldState() & Qt::WindowMaximized) && filledByFrame_) {
            filledByFrame_ = false;
            if (windowHandle()) windowHandle()->setGeometry(restoreRect_);
        }
    }
    // The base class sees every change event, handled above or not.
    QMainWindow::changeEvent(event);
}

void CMainFrame::OnDeviceChange(std::intptr_t kind) {
    CardDiscovery& cards = context_.cards;
    ViewerSettings& settings = context_.settings;
    std::optional<CardChange> change;
    if (kind == kDeviceArrival) {
        // On arrival, the card discovery gets the current record folder.
        change = cards.OnArrival(settings.recordFolder());
    } else if (kind == kDeviceRemoveComplete) {
        std::filesystem::path folder = settings.recordFolder();
        // On removal, the folder may change. The lambda lets OnRemoval ask the user to browse for
        // one, and the folder variable is written back to the settings afterwards.
        change = cards.OnRemoval(folder, [&settings] { return settings.BrowseFolder(); });
        settings.SetRecordFolder(folder);
    }
    // Any other kind leaves change empty, and nothing is posted. The result is posted, so the view
    // handles it in its own event(), through OnCardChanged.
    if (change) postMsg(view_, Msg::CardChanged, change->action, change->form);
}

void CMainFrame::ShowWaitingBox() {
    auto* box = new CWaitingBox(this, context_.scale);
    // The box deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // If the play change refuses the box, it is deleted at once and nothing is shown.
    if (!ViewerPlayChange().RegisterBox(box)) {
        delete box;
        return;
    }
    // open() shows the box modal to this window without blocking the caller.
    box->open();
}

bool CMainFrame::OpenPath(const QString& path) {
    return OpenPathInView(*view_, context_.settings, path);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // The drag is accepted only when the data holds a path DroppedPath can use; otherwise the drop
    // is refused.
    if (!DroppedPath(*event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QString path = DroppedPath(*event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    // Opened after the drop has ended: the file manager is not kept waiting by a message box.
    QMetaObject::invokeMethod(
        this, [this, path] { OpenPath(path); }, Qt::QueuedConnection);
}

bool CMainFrame::event(QEvent* event) {
    // Every MsgEvent is consumed and returns true, including messages not handled here. All other
    // events go to QMainWindow.
    if (event->type() == MsgEvent::EventType()) {
        const auto& message = static_cast<const MsgEvent&>(*event);
        switch (message.msg()) {
            case Msg::SysCommandBringToFront:
                // Bring-to-front acts only when lParam is 0.
                if (message.lParam() == 0) BringToFront();
                break;
            case Msg::ShowWaitingBox:
                ShowWaitingBox();
                break;
            case Msg::DeviceChange:
                OnDeviceChange(message.wParam());
                break;
            default:
                break;
        }
        return true;
    }
    return QMainWindow::event(event);
}

}  // namespace kx
