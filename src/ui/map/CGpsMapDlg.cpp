/*
 * Hosts the map view with its button bar on top and paints a status text or a loading animation
 * when the map is not shown. One QBasicTimer first steps the animation every 100 ms, checking the
 * tile server through a MapReachability probe at each full cycle; the page's Loaded event stops
 * it, shows the view and arms it once more so the marker is drawn 300 ms later. Update, Reset,
 * DrawMarker, marker() and resizeEvent share marker_ under lock_. Until the page has loaded,
 * notReady_ keeps Update from touching the view while it still records the marker.
 */
#include "ui/map/CGpsMapDlg.h"

#include <QPainter>
#include <QTimerEvent>
#include <QWebEngineProfile>

#include "platform/qt/InterfaceFonts.h"
#include "platform/qt/PostMsg.h"
#include "ui/map/CMapBut.h"
#include "ui/map/CMapView.h"
#include "ui/map/GpsTexts.h"
#include "ui/map/MapPageHost.h"
#include "ui/map/MapReachability.h"
#include "ui/map/MapWebEngine.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinPaint.h"

namespace kx {
namespace {

constexpr int kLoadingFrames = 12;
constexpr int kLoadingStepMs = 100;  // one animation frame; also the redraw after a resize
constexpr int kFirstDrawDelayMs = 300;
constexpr int kDrivingZoom = 16;
constexpr int kButtonInset = 8;      // the button bar from the top and right edges
constexpr int kAnimationSide = 100;  // times s
const QColor& kStatusColour = skin::kDisabledText;

}  // namespace

CGpsMapDlg::CGpsMapDlg(const MapPageOptions& options, QObject* mainView, QWidget* parent)
    : QWidget(parent), options_(options) {
    setObjectName(QStringLiteral("CGpsMapDlg"));
    setAccessibleName(QStringLiteral("CGpsMapDlg"));
    setAttribute(Qt::WA_OpaquePaintEvent);

    button_ = new CMapBut(mainView, options_.scale, this);
    button_->show();
    if (!options_.mapOn) {
        // Turned off (in the settings, or by a display without OpenGL): no web engine at all.
        loadingFrame_ = 0;
        SetStatus(options_.offBySetting ? "map_turned_off" : "map_not_connected");
        return;
    }
    view_ = new CMapView(options_, this);
    view_->hide();
    // The view was created after the button, so the button is raised to stay on top of it.
    button_->raise();

    view_->LoadPage();
    if (!view_->Attach(this)) {
        loadingFrame_ = 0;
        SetStatus("map_not_connected");
        return;
    }
    probe_ = new MapReachability(options_.tileUrl,
                                 MapProfile(options_.versionText)->httpUserAgent(), this);
    StartTimer(kLoadingStepMs);
}

CGpsMapDlg::~CGpsMapDlg() = default;

void CGpsMapDlg::StartTimer(int intervalMs) {
    timerInterval_ = intervalMs;
    timer_.start(intervalMs, this);
}

void CGpsMapDlg::StopTimer() {
    timer_.stop();
}

void CGpsMapDlg::SetStatus(const char* key) {
    status_ = key ? skin::TooltipText(key) : QString();
    setAccessibleDescription(status_);
    update();
}

QRect CGpsMapDlg::AnimationRect() const {
    const int side = kAnimationSide * options_.scale;
    return QRect((width() - side) / 2, (height() - side) / 2, side, side);
}

void CGpsMapDlg::timerEvent(QTimerEvent* event) {
    // Timers other than timer_ go on to QWidget.
    if (event->timerId() != timer_.timerId()) return QWidget::timerEvent(event);
    if (loadingFrame_ > 0) {
        OnLoadingTick();
        return;
    }
    // With loading over, the timer fires once: it stops and the marker is drawn.
    StopTimer();
    notReady_ = false;
    DrawMarker();
}

void CGpsMapDlg::OnLoadingTick() {
    // Frames run from 1 to 12 and wrap: 12 % 12 + 1 = 1, 5 % 12 + 1 = 6.
    loadingFrame_ = loadingFrame_ % kLoadingFrames + 1;
    update(AnimationRect());
    // The server is checked only at the last frame of a cycle and only while no status text is
    // shown.
    if (loadingFrame_ != kLoadingFrames || !status_.isEmpty()) return;
    // The page has had 1.2 s: without an answer from the tile server it will not come.
    const auto state = probe_ ? probe_->state() : MapReachability::State::Unreachable;
    if (state != MapReachability::State::Reachable) {
        SetStatus("map_not_connected");
        StopTimer();
        return;
    }
    // Reachable now; the next round asks again.
    delete probe_;
    probe_ = new MapReachability(options_.tileUrl,
                                 MapProfile(options_.versionText)->httpUserAgent(), this);
}

void CGpsMapDlg::DrawMarker() {
    std::lock_guard guard(lock_);
    // The whole marker is sent, and only when one exists and a view is there.
    if (marker_.state >= 0 && view_)
        view_->SetPlay(marker_.latitude, marker_.longitude, 0, marker_.speedText, kMarkerAll);
}

bool CGpsMapDlg::event(QEvent* event) {
    if (event->type() != MsgEvent::EventType()) return QWidget::event(event);
    const auto& message = static_cast<const MsgEvent&>(*event);
    if (message.msg() == Msg::MapEvent &&
        message.wParam() == static_cast<std::intptr_t>(MapEventCode::Loaded))
        OnPageLoaded();
    return true;
}

void CGpsMapDlg::OnPageLoaded() {
    // A repeated Loaded event does nothing once the page is ready.
    if (!notReady_) return;
    StopTimer();
    loadingFrame_ = 0;
    notReady_ = false;
    // A map that arrives after the not-connected text replaces it.
    if (!parkingShown_) SetStatus(nullptr);
    view_->SetZoom(kDrivingZoom);
    view_->setGeometry(rect());
    if (!parkingShown_) view_->show();
    button_->raise();
    // This shot reaches timerEvent with loadingFrame_ 0, which stops the timer and draws the
    // marker.
    StartTimer(kFirstDrawDelayMs);
    update();
}

int CGpsMapDlg::Update(const MapSample& sample) {
    std::lock_guard guard(lock_);
    const QString speed = MapSpeedText(sample.speed, sample.parked, skin::TooltipText("parked"));
    int bits = 0;
    if (marker_.state >= 0) {
        // The marker moves only when the grid value of latitude or longitude changes, so drift
        // inside one cell sends nothing; a sample without a valid fix never moves it.
        if (sample.fixValid &&
            (MarkerGridValue(sample.latitude) != MarkerGridValue(marker_.latitude) ||
             MarkerGridValue(sample.longitude) != MarkerGridValue(marker_.longitude))) {
            marker_.latitude = sample.latitude;
            marker_.longitude = sample.longitude;
            bits |= kMarkerMoved;
        }
        if (speed != marker_.speedText) {
            marker_.speedText = speed;
            bits |= kMarkerSpeedText;
        }
        // While the page is not ready the new values are only kept; DrawMarker sends them later.
        if (bits && !notReady_ && view_)
            view_->SetPlay(marker_.latitude, marker_.longitude, 0, marker_.speedText, bits);
    } else if (sample.fixValid) {
        // The first valid fix creates the marker and answers 15; with no fix and no marker the
        // answer is 0.
        marker_ = Marker{0, sample.latitude, sample.longitude, speed};
        bits = kMarkerAll;
        if (!notReady_ && view_)
            view_->SetPlay(marker_.latitude, marker_.longitude, 0, marker_.speedText, bits);
    }
    return bits;
}

void CGpsMapDlg::Reset() {
    std::lock_guard guard(lock_);
    // state returns to -1, so the next valid fix shows the marker again with all bits.
    marker_ = Marker{};
    if (view_) view_->Clear();
}

void CGpsMapDlg::Parking(bool flag) {
    // Without a map view (turned off) the panel keeps saying so.
    if (loadingFrame_ > 0 || flag == parkingShown_ || !view_) return;
    parkingShown_ = flag;
    SetStatus(flag ? "map_parking_mode" : nullptr);
    view_->setVisible(!flag);
    button_->setVisible(!flag);
    update();
}

void CGpsMapDlg::SetFullViewButton(bool full) {
    button_->SetFullView(full);
}

CGpsMapDlg::Marker CGpsMapDlg::marker() const {
    std::lock_guard guard(lock_);
    return marker_;
}

void CGpsMapDlg::resizeEvent(QResizeEvent*) {
    if (view_) view_->setGeometry(rect());
    // E.g. a width of 400 and a 60-pixel bar: the bar goes to x 332, 8 pixels from the top.
    button_->move(width() - kButtonInset - button_->width(), kButtonInset);
    button_->raise();
    bool redraw;
    {
        std::lock_guard guard(lock_);
        // The lock is held only while the marker state is read.
        redraw = marker_.state >= 0 && loadingFrame_ == 0;
    }
    // The car is drawn again and the map pans to it once the page has its new size.
    if (redraw) StartTimer(kLoadingStepMs);
}

void CGpsMapDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), skin::kPanelBackground);
    // A status text takes priority over the animation; the strip's frame index is loadingFrame_ −
    // 1.
    if (!status_.isEmpty()) {
        painter.setFont(ViewerFonts().Font(FontRole::Bold));
        painter.setPen(kStatusColour);
        const int inset = 10 * options_.scale;
        painter.drawText(rect().adjusted(inset, inset, -inset, -inset),
                         Qt::AlignCenter | Qt::TextWordWrap, status_);
    } else if (loadingFrame_ > 0) {
        skin::StripImage(skin::Strip::Busy, options_.scale)
            .Draw(painter, loadingFrame_ - 1, AnimationRect());
    }
}

}  // namespace kx
