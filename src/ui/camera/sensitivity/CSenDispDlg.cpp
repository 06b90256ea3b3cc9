/*
 * Drives the sensitivity dialog's player panel. Play stops what was shown, checks the recording's
 * layout, loads its acceleration samples and starts the CSenDisp picture window, showing a busy
 * spinner until Started arrives. Play messages then come through event() into OnPlayMsg, which
 * sets up the time bar, hands due samples to the three sliders on each position and posts a play
 * request to the dialog at the end. Stop is the reset path before every recording and on every
 * failure; it leaves playing_ to its callers.
 */
#include "ui/camera/sensitivity/CSenDispDlg.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "base/LanguageTable.h"
#include "platform/Trace.h"
#include "platform/qt/InterfaceFonts.h"
#include "platform/qt/PostMsg.h"
#include "player/EmbeddedSensors.h"
#include "player/Mp4RecordSource.h"
#include "ui/camera/sensitivity/CSenDisp.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnSenSld.h"
#include "ui/skin/CKvnTimeBar.h"
#include "ui/skin/CMsgBox.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinPaint.h"

namespace kx {
namespace {

constexpr int kMargin = 2;
constexpr int kStripHeight = 23;
constexpr int kButtonSize = 18;
constexpr int kButtonLeft = 6;
constexpr int kTimeBarRight = 3;
constexpr int kSpinnerSize = 100;
// The spinner shows frames 1 to 12 of the busy strip, and 0 means no spinner.
constexpr int kSpinnerFrames = 12;
constexpr int kSpinnerIntervalMs = 100;
// The time bar's scale: milliseconds per pixel for each started minute, at scale 1.
constexpr int kMsPerPixelPerMinute = 400;
// Up to this length a recording counts as one minute; above it a started minute counts when
// more than kMinuteRest of it remains.
constexpr std::int64_t kOneMinuteMs = 62'000;
constexpr std::int64_t kMinuteRestMs = 3'000;

const QColor& kPictureBorder = skin::kBoxFill;
const QColor kNameText(160, 165, 170);

// 125,000 ms is 2 whole minutes with 5,000 ms left, which is more than 3,000, so it counts as 3;
// 122,000 ms counts as 2 and 63,000 ms as 1.
int MinutesOf(std::int64_t lengthMs) {
    if (lengthMs <= kOneMinuteMs) return 1;
    return static_cast<int>(lengthMs / 60'000 + (lengthMs % 60'000 > kMinuteRestMs ? 1 : 0));
}

}  // namespace

CSenDispDlg::CSenDispDlg(QObject* dialog, std::array<CKvnSenSld*, 3> sliders, int scale,
                         QWidget* parent)
    : QWidget(parent), dialog_(dialog), sliders_(sliders), scale_(scale) {
    setObjectName(QStringLiteral("CSenDispDlg"));
    setAccessibleName(QStringLiteral("CSenDispDlg"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The default warning is the skin's exclamation box.
    warn_ = [](QWidget* parent, const QString& text) {
        KvnMessageBox(text, kMsgBoxExclamation, parent);
    };
    // The picture window's play messages come to this panel, and the window stays hidden until
    // playback has started.
    picture_ = new CSenDisp(this, this);
    picture_->hide();
    playButton_ = new CKvnImgBut(this);
    playButton_->setCheckable(false);
    connect(playButton_, &QAbstractButton::clicked, this, &CSenDispDlg::TogglePlay);
    timeBar_ = new CKvnTimeBar(this, scale_, this);
    SetPlaying(false);
    playButton_->setEnabled(false);
    spinner_.setInterval(kSpinnerIntervalMs);
    connect(&spinner_, &QTimer::timeout, this, [this] {
        // Cycles 1, 2, ... 12, 1 without passing 0, which would mean stopped, and repaints only
        // the spinner square.
        spinnerFrame_ = spinnerFrame_ % kSpinnerFrames + 1;
        update(SpinnerRect());
    });
    resize(kSenDispWidth * scale_, kSenDispHeight * scale_);
    Relayout();
}

CSenDispDlg::~CSenDispDlg() {
    // Stopping here removes the relay before the child windows are destroyed.
    picture_->StopPlay();
}

QRect CSenDispDlg::PictureArea() const {
    const int s = scale_;
    // At width 356 and scale 1 the picture is 352 wide and 352 * 9 / 16 = 198 high, placed at (2,
    // 2).
    const int width = this->width() - 2 * kMargin * s;
    return QRect(kMargin * s, kMargin * s, width, width * 9 / 16);
}

QRect CSenDispDlg::SpinnerRect() const {
    QRect square(0, 0, kSpinnerSize * scale_, kSpinnerSize * scale_);
    // A 100 x 100 square, times the scale, centred on the picture.
    square.moveCenter(PictureArea().center());
    return square;
}

void CSenDispDlg::Relayout() {
    const int s = scale_;
    // The control strip is the bottom 23 units. At height 265 and scale 1 it starts at 242, so the
    // 18-unit button sits at y 244.
    const QRect strip(0, height() - kStripHeight * s, width(), kStripHeight * s);
    playButton_->setGeometry(kButtonLeft * s, strip.top() + (strip.height() - kButtonSize * s) / 2,
                             kButtonSize * s, kButtonSize * s);
    timeBar_->move(width() - kTimeBarRight * s - timeBar_->width(),
                   strip.top() + (strip.height() - timeBar_->height()) / 2);
    picture_->setGeometry(PictureArea());
}

void CSenDispDlg::resizeEvent(QResizeEvent*) {
    Relayout();
}

void CSenDispDlg::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const int s = scale_;
    painter.fillRect(event->rect(), skin::kPanelBackground);
    const QRect picture = PictureArea();
    painter.fillRect(picture, Qt::black);
    painter.setPen(kPictureBorder);
    // The border lies one pixel outside the picture's top and left edges.
    painter.drawRect(picture.adjusted(-1, -1, 0, 0));
    const QRect strip(0, height() - kStripHeight * s, width(), kStripHeight * s);
    painter.setPen(skin::kBorder);
    painter.drawLine(0, strip.top() - 1, width(), strip.top() - 1);
    // The name of the recording between the picture and the strip.
    const QRect nameBand(kMargin * s, picture.bottom() + 1, picture.width(),
                         strip.top() - picture.bottom() - 2);
    painter.setPen(kNameText);
    painter.setFont(ViewerFonts().Font(FontRole::Normal));
    painter.drawText(nameBand, Qt::AlignCenter, QString::fromStdString(name_));
    // The spinner replaces the idle picture; frame n draws strip cell n - 1.
    if (spinnerFrame_ > 0) {
        skin::StripImage(skin::Strip::Busy, s).Draw(painter, spinnerFrame_ - 1, SpinnerRect());
    } else if (!opened_) {
        // Nothing chosen yet: the player's idle picture, fitted into the picture area.
        const QImage& idle = skin::BitmapImage(skin::Bitmap::Idle, s);
        QSize fitted = idle.size().scaled(picture.size(), Qt::KeepAspectRatio);
        QRect place(QPoint(0, 0), fitted);
        place.moveCenter(picture.center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(place, idle);
    }
}

bool CSenDispDlg::event(QEvent* event) {
    // A PlayMessage carries the code in wParam and the value in lParam; a Seek carries
    // milliseconds in lParam. Every message event is consumed.
    if (event->type() != MsgEvent::EventType()) return QWidget::event(event);
    const auto& message = static_cast<const MsgEvent&>(*event);
    if (message.msg() == Msg::PlayMessage)
        OnPlayMsg(static_cast<int>(message.wParam()), message.lParam());
    else if (message.msg() == Msg::Seek)
        Seek(message.lParam());
    return true;
}

void CSenDispDlg::SetPlaying(bool playing) {
    playing_ = playing;
    // The geometry is read before SetImages and put back afterwards, so the button keeps the place
    // Relayout gave it.
    const QRect place = playButton_->geometry();
    playButton_->SetImages(playing ? skin::kBtnPause : skin::kBtnPlay);
    playButton_->SetToolTipKey(playing ? "pause" : "play");
    if (place.isValid()) playButton_->setGeometry(place);
    playButton_->update();
}

void CSenDispDlg::StartSpinner() {
    spinnerFrame_ = 1;
    spinner_.start();
    update(SpinnerRect());
}

void CSenDispDlg::StopSpinner() {
    if (spinnerFrame_ == 0) return;
    spinner_.stop();
    spinnerFrame_ = 0;
    update(SpinnerRect());
}

void CSenDispDlg::ClearTraces() {
    for (CKvnSenSld* slider : sliders_)
        if (slider) slider->ClearTrace();
}

// The one reset path for a recording. playing_ is left alone so that each caller decides the
// button image.
void CSenDispDlg::Stop() {
    StopSpinner();
    picture_->StopPlay();
    picture_->hide();
    timeBar_->Reset();
    samples_.Clear();
    ClearTraces();
    playButton_->setEnabled(false);
    opened_ = false;
    lengthMs_ = 0;
    name_.clear();
    update();
}

void CSenDispDlg::Warn(const char* key) {
    if (warn_) warn_(this, skin::LanguageText(key, kSectionMessage));
}

void CSenDispDlg::Play(const std::string& name) {
    Stop();
    // An empty name leaves the panel stopped with the play image shown.
    if (name.empty()) {
        SetPlaying(false);
        return;
    }
    const std::filesystem::path path = folder_ / (name + ".mp4");
    // The reader repairs a damaged recording here; only the earlier layout has the sample
    // records this player walks.
    Mp4Layout layout;
    // Only a recording that Mp4Kind reports as 1 is played; any other result warns and leaves
    // nothing open.
    if (Mp4Kind(path, layout) != 1) {
        SetPlaying(false);
        Warn("can_not_fileplay");
        return;
    }
    // opened_ and name_ are set before the start, so the Stop of a failed start clears them again.
    opened_ = true;
    name_ = name;
    if (!playing_) SetPlaying(true);
    // Samples are loaded before playback starts, so the first position messages find them.
    LoadSamples(path, name);
    if (!picture_->StartPlay(path, layout)) {
        Stop();
        SetPlaying(false);
        Warn("can_not_fileplay");
        return;
    }
    // The picture stays hidden behind the spinner until the Started message shows it.
    picture_->hide();
    StartSpinner();
    update();
}

void CSenDispDlg::LoadSamples(const std::filesystem::path& path, const std::string& name) {
    EmbeddedSensorStorage storage;
    std::string error;
    std::optional<SensorSource> source = ReadEmbeddedSensors(path, false, storage, error);
    // Samples embedded in the recording are used first; without acceleration records the sidecar
    // is read instead.
    if (source && source->accelRecords) {
        samples_.AppendRecords(*source->accelRecords);
        return;
    }
    std::string stem = name;
    // A trailing F or R is dropped, so "0001F" and "0001R" share "0001.3gf".
    if (!stem.empty() && (stem.back() == 'F' || stem.back() == 'R')) stem.pop_back();
    samples_.AppendSidecar(folder_ / (stem + ".3gf"));
}

void CSenDispDlg::OnPlayMsg(int code, std::intptr_t value) {
    switch (static_cast<PlayCode>(code)) {
        case PlayCode::Started:
            // A zero length leaves the time bar as Stop reset it.
            if (value != 0) {
                lengthMs_ = value;
                // 125,000 ms at scale 1 gives 125 seconds and 3 minutes * 400 = 1200 on the time
                // bar; at scale 2 the second figure is 600.
                timeBar_->SetLength(static_cast<int>(value / 1000),
                                    MinutesOf(value) * kMsPerPixelPerMinute / scale_);
                timeBar_->SetReachable(value);
                timeBar_->SetBarEnabled(true);
            }
            playButton_->setEnabled(true);
            StopSpinner();
            picture_->show();
            break;
        case PlayCode::EndedOrRearFailed:
            // Posted rather than sent, so the dialog picks the next recording after this handler
            // has returned.
            postMsg(dialog_.data(), Msg::PlayRequest);
            break;
        case PlayCode::Position:
            timeBar_->SetPosition(value, false);
            // Each sample due by this time goes to the sliders, axis i to slider i, and missing
            // sliders are skipped.
            samples_.TakeDue(value, [this](const AccelSample& sample) {
                for (int axis = 0; axis < 3; ++axis)
                    if (sliders_[axis]) sliders_[axis]->AddSample(sample.axis[axis]);
            });
            break;
        case PlayCode::CannotPlay:
            // Nothing of the recording can be shown: the spinner must not run on.
            Stop();
            SetPlaying(false);
            Warn("can_not_fileplay");
            break;
        default:
            Trace("CSenDispDlg::OnPlayMsg", __LINE__, "PlayErr %d : %d\n", code,
                  static_cast<int>(value));
            break;
    }
}

void CSenDispDlg::Seek(std::int64_t ms) {
    // The position is narrowed to 32 bits for the player. The traces are cleared and the sample
    // list is moved, so the sliders draw again from the new time.
    picture_->Seek(static_cast<std::int32_t>(ms));
    ClearTraces();
    samples_.SeekTo(ms);
}

void CSenDispDlg::TogglePlay() {
    // Without an open recording the button does nothing.
    if (!opened_) return;
    if (playing_) {
        SetPlaying(false);
        picture_->Pause();
    } else {
        SetPlaying(true);
        picture_->Play();
    }
}

}  // namespace kx
