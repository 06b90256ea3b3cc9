/*
 * Runs the player window. It builds a SyncPlayer wired to this window's front channel, the
 * overlay's rear channel, the sound device and the settings callbacks, then routes zoom, swap and
 * corner-overlay changes into the channels' presenters. Presenters are always created on the
 * window's thread; when the reader thread asks for one, a queued call runs on the window's thread
 * while the reader waits. Swapping exchanges presenters between the two channels and points each
 * window at the other channel, so later zoom and paint calls reach whichever picture is large.
 */
#include "ui/player/view/CDispWnd.h"

#include <QMouseEvent>
#include <QThread>
#include <QWheelEvent>
#include <condition_variable>

#include "base/ViewerSettings.h"
#include "ui/player/view/PresenterChoice.h"

namespace kx {
namespace {

// A presenter asked for by the reader thread and made on the window's thread. The reader
// gives up when the player stops meanwhile, so a stop never waits for it.
struct PresenterRequest {
    std::mutex mutex;
    std::condition_variable finished;
    // done means result is valid and is set by the window thread. abandoned is set by the reader
    // when it stops waiting, so a late queued call then creates nothing.
    bool done = false;
    bool abandoned = false;
    bool result = false;
};

}  // namespace

// The front channel is this window's own channel 0, and the rear channel lives in the overlay;
// both read the process-wide indexes.
CDispWnd::CDispWnd(QObject* owner, int displayScale, std::unique_ptr<WaveOut> wave, QWidget* parent)
    : CDrawWnd(0, ProcessPlayerIndexes().front, parent),
      owner_(owner),
      ownerTarget_(owner),
      wave_(std::move(wave)),
      pip_(new CDispSubDlg(ProcessPlayerIndexes().rear, this)),
      wait_(new CWaitMsg(this, displayScale)) {
    setAccessibleName(QStringLiteral("CDispWnd"));
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    PlayerEnvironment environment;
    // The player reaches the owner through ownerTarget_, which wraps the same owner object.
    environment.owner = &ownerTarget_;
    environment.wave = wave_.get();
    environment.stepFile = [](std::uint64_t bytes) { return Settings().StepFile(bytes); };
    environment.openPacketFile = [] { return Settings().OpenPacketFile(); };
    environment.releasePacketFile = [] { Settings().ReleasePacketFile(); };
    environment.createPresenter = [this](VideoChannel& channel) {
        return CreatePresenterFromReader(channel);
    };
    // The reader thread may ask for the indicator, so the change is queued onto the window's
    // thread.
    environment.showWait = [this](bool on) {
        QMetaObject::invokeMethod(
            this, [this, on] { ShowWait(on); }, Qt::QueuedConnection);
    };
    player_ = std::make_unique<SyncPlayer>(channel(), rearChannel(), ProcessPlayerIndexes().audio,
                                           std::move(environment));
    PresenterChoice::Viewer().Probe();
}

// The player is stopped first so its threads end while the windows and presenters they use still
// exist.
CDispWnd::~CDispWnd() {
    player_->StopPlay();
}

bool CDispWnd::StartPlay(std::unique_ptr<IndexSource> source, int startOffsetSeconds) {
    return player_->StartPlay(std::move(source), startOffsetSeconds);
}

void CDispWnd::StopPlay() {
    player_->StopPlay();
    // The next recording starts unzoomed and without a stale rear picture in the corner.
    zoom_.Reset();
    pip_->hide();
}

bool CDispWnd::CreatePresenterNow(VideoChannel& channel) {
    // front != swapped_ picks the large window. For example, the front channel while not swapped,
    // or the rear channel while swapped, goes to this window; the other two cases go to the
    // overlay.
    bool front = &channel == &this->channel();
    // The window that shows this channel now: the front is large unless swapped.
    QWidget* window = (front != swapped_) ? static_cast<QWidget*>(this) : &pip_->rearWindow();
    if (PresenterChoice::Viewer().CreatePresenter(window, channel) == kDisplayNone) return false;
    // Zoom state follows only the picture in the large window.
    if (window == this) {
        zoom_.SetPicture(channel.width(), channel.height());
        zoom_.SetWindowSize(width(), height());
    }
    // Once a rear presenter exists, the stored corner is applied again so the overlay gets placed
    // and shown; corner 0 leaves it hidden.
    if (!front && pipPosition_ != 0) SetPip(pipPosition_);
    return true;
}

bool CDispWnd::CreatePresenterFromReader(VideoChannel& channel) {
    // On the window's own thread the presenter is made directly, because a queued call waited for
    // here would never run while this thread blocks.
    if (QThread::currentThread() == thread()) return CreatePresenterNow(channel);
    // The shared pointer keeps the request alive for the queued call even after the reader has
    // returned.
    auto request = std::make_shared<PresenterRequest>();
    QMetaObject::invokeMethod(
        this,
        [this, request, &channel] {
            // Checking abandoned and setting done under the same mutex the reader holds when it
            // gives up means the reader either gets the result or the presenter is never made.
            std::lock_guard lock(request->mutex);
            if (request->abandoned) return;
            request->result = CreatePresenterNow(channel);
            request->done = true;
            request->finished.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(request->mutex);
    // The wait runs in 50 ms slices so the reader notices a stopped player within about 50 ms and
    // gives up instead of blocking the stop.
    while (!request->finished.wait_for(lock, std::chrono::milliseconds(50),
                                       [&] { return request->done; })) {
        if (!player_->running()) {
            request->abandoned = true;
            return false;
        }
    }
    return request->result;
}

// Values outside 0..4 are ignored. A valid corner is stored even when the overlay must stay
// hidden, so a later resize or rear presenter applies it again.
void CDispWnd::SetPip(int position) {
    if (position < 0 || position > 4) return;
    pipPosition_ = position;
    PictureRect place = PipPlacement(position, {0, 0, width(), height()});
    if (place.empty() || !player_->rearPresent()) {
        pip_->hide();
        return;
    }
    pip_->setGeometry(place.left, place.top, place.width(), place.height());
    pip_->ShowAndRefresh();
}

void CDispWnd::Swap(bool on) {
    if (on == swapped_) return;
    // Playback is paused while presenters change hands and resumed only if it was playing before.
    bool resume = player_->running() && !player_->paused();
    if (resume) player_->Pause(true);
    VideoChannel& front = channel();
    VideoChannel& rear = rearChannel();
    if (player_->rearPresent()) {
        // After the exchange each window shows the channel whose presenter now lives in it. The
        // large picture gets the zoom, and the small one gets an empty rectangle, meaning the
        // whole picture; with on=true the rear gets PresenterZoom and the front gets the whole
        // picture.
        VideoChannel::ExchangePresenters(front, rear);
        SetShownChannel(on ? &rear : &front);
        pip_->rearWindow().SetShownChannel(on ? &front : &rear);
        VideoChannel& large = on ? rear : front;
        zoom_.Rescale(large.width(), large.height());
        {
            std::lock_guard lock(front.displayMutex());
            if (front.display().draw)
                front.display().draw->SetZoom(on ? PictureRect{} : zoom_.PresenterZoom());
        }
        {
            std::lock_guard lock(rear.displayMutex());
            if (rear.display().draw)
                rear.display().draw->SetZoom(on ? zoom_.PresenterZoom() : PictureRect{});
        }
    }
    swapped_ = on;
    player_->SetSwap(on);
    // Both windows redraw their last frame with the current flips at once, so the swap shows even
    // while paused.
    front.DrawFrame(player_->flip(), true);
    if (player_->rearPresent()) rear.DrawFrame(player_->flip(), true);
    update();
    pip_->rearWindow().update();
    if (resume) player_->Pause(false);
}

void CDispWnd::ApplyZoom() {
    VideoChannel& large = shownChannel();
    {
        std::lock_guard lock(large.displayMutex());
        if (large.display().draw) large.display().draw->SetZoom(zoom_.PresenterZoom());
    }
    // A paused player delivers no new frame, so the last one is redrawn to show the new zoom.
    if (player_->paused()) large.DrawFrame(player_->flip(), true);
}

void CDispWnd::wheelEvent(QWheelEvent* event) {
    // Zooming works only while playing. Wheel up zooms in and wheel down zooms out around the
    // cursor, and ApplyZoom runs only when the zoom actually changed.
    if (!player_->running()) return;
    QPoint at = event->position().toPoint();
    bool changed =
        event->angleDelta().y() > 0 ? zoom_.ZoomIn(at.x(), at.y()) : zoom_.ZoomOut(at.x(), at.y());
    if (changed) ApplyZoom();
    event->accept();
}

void CDispWnd::mousePressEvent(QMouseEvent* event) {
    // Dragging starts only on a zoomed picture. A right click while playing resets the zoom, and
    // the zoom is applied only if the reset changed something.
    if (event->button() == Qt::LeftButton && zoom_.zoomed()) {
        zoom_.StartDrag(event->position().toPoint().x(), event->position().toPoint().y());
        setCursor(Qt::ClosedHandCursor);
    } else if (event->button() == Qt::RightButton && player_->running() && zoom_.Reset()) {
        ApplyZoom();
    }
}

void CDispWnd::mouseMoveEvent(QMouseEvent* event) {
    // Moving over the picture takes keyboard focus without a click.
    setFocus();
    // The drag follows the mouse only while the left button alone is held.
    if (zoom_.dragging() && event->buttons() == Qt::LeftButton &&
        zoom_.DragTo(event->position().toPoint().x(), event->position().toPoint().y()))
        ApplyZoom();
}

void CDispWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && zoom_.dragging()) {
        zoom_.EndDrag();
        unsetCursor();
    }
}

void CDispWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) postMsg(owner_.data(), Msg::CommandFullScreen);
}

void CDispWnd::resizeEvent(QResizeEvent* event) {
    // The zoom learns the new window size, the wait indicator is placed again, the base class lets
    // the presenter refit, and the overlay corner is recomputed for the new size.
    zoom_.SetWindowSize(width(), height());
    wait_->Place();
    CDrawWnd::resizeEvent(event);
    SetPip(pipPosition_);
}

}  // namespace kx
