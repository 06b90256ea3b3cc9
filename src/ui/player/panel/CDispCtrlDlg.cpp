#include "ui/player/panel/CDispCtrlDlg.h"

#include <algorithm>

#include <QApplication>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "base/KeyFilter.h"
#include "base/LanguageTable.h"
#include "base/ViewerSettings.h"
#include "containers/AviReader.h"
#include "containers/Mp4File.h"
#include "library/FileEntry.h"
#include "platform/Trace.h"
#include "platform/qt/InterfaceFonts.h"
#include "platform/qt/PostMsg.h"
#include "platform/qt/UserFolders.h"
#include "player/AviSource.h"
#include "player/FrameRate.h"
#include "player/SourceChoice.h"
#include "sensors/GpsText.h"
#include "sensors/SensorFile.h"
#include "sensors/SensorSource.h"
#include "ui/player/panel/AviSensorSink.h"
#include "ui/player/panel/FrameOutput.h"
#include "ui/player/panel/PlayRequestEvent.h"
#include "ui/player/view/CDispWnd.h"
#include "ui/skin/CDispBut.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnMenu.h"
#include "ui/skin/CKvnTimeBar.h"
#include "ui/skin/CMsgBox.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"

namespace kx {
namespace {

constexpr int kStripHeight = 23;
constexpr int kStripLeft = 3;
constexpr int kButtonSize = 18;
constexpr int kButtonStep = 23;  // an 18-pixel button and its gap
constexpr int kSpeedWidth = 50;
constexpr int kTimeBarRight = 3;
constexpr int kTwoChannelWidth = 34;
constexpr int kLoadingSize = 100;
constexpr int kLoadingFrames = 12;
constexpr int kLoadingIntervalMs = 100;
constexpr int kLayoutSettleMs = 100;
constexpr int kPipPositions = 5;
constexpr int kSlowSpeed = 0;
constexpr int kMenuItemHeight = 18;

// Strip order from the left, and the transport group from the right.
struct ButtonSpec {
    Msg id;
    int image;
    const char* tooltip;
};
constexpr ButtonSpec kLeftButtons[] = {
    {Msg::CommandFullScreen, skin::kBtnFullScreen, "full_screen"},
    {Msg::CommandFlipUpDown, skin::kBtnFlipUpDown, "flip_up_down"},
    {Msg::CommandFlipLeftRight, skin::kBtnFlipLeftRight, "flip_hori"},
    {Msg::CommandStretch, skin::kBtnStretch, "stretch"},
    {Msg::CommandCapture, skin::kBtnCapture, "capture"},
    {Msg::CommandPrint, skin::kBtnPrint, "print"},
    {Msg::CommandScreenMode, skin::kBtnScreenMode, "screen_mode_set"},
    {Msg::CommandSwapFrontRear, skin::kBtnSwap, "switch_front_rear"},
};
constexpr ButtonSpec kRightButtons[] = {
    {Msg::CommandStop, skin::kBtnStop, "stop"},
    {Msg::CommandNextFrame, skin::kBtnNextFrame, "next_frame"},
    {Msg::CommandPlayPause, skin::kBtnPause, "pause"},
    {Msg::CommandPrevFrame, skin::kBtnPrevFrame, "prev_frame"},
};

constexpr std::size_t kEndMarkerLength = 10;

bool EndMarkerAt(const std::uint8_t* buffer, std::size_t capacity, std::size_t at) {
    if (!buffer || at > capacity || capacity - at < kEndMarkerLength) return false;
    return std::all_of(buffer + at, buffer + at + kEndMarkerLength,
                       [](std::uint8_t b) { return b == 0xFF; });
}

// A new image resizes a button to its strip cell; the strip's layout keeps its place.
template <typename Change>
void KeepPlace(QWidget* button, Change change) {
    const QRect place = button->geometry();
    change();
    if (place.isValid()) button->setGeometry(place);
}

}  // namespace

PanelDialogs StandardPanelDialogs() {
    PanelDialogs dialogs;
    dialogs.saveFile = [](QWidget* parent, const QString& proposal) {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters({QStringLiteral("JPEG (*.jpg)"), QStringLiteral("BMP (*.bmp)")});
        dialog.setDefaultSuffix(QStringLiteral("jpg"));
        dialog.selectFile(proposal);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().front();
    };
    dialogs.print = [](QWidget* parent, QPrinter& printer) {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        return dialog.exec() == QDialog::Accepted;
    };
    dialogs.warn = [](QWidget* parent, const QString& text) {
        KvnMessageBox(text, kMsgBoxExclamation, parent);
    };
    return dialogs;
}

CDispCtrlDlg::CDispCtrlDlg(ViewerSettings& settings, QObject* view, int scale,
                           std::unique_ptr<WaveOut> wave, QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      view_(view),
      scale_(scale),
      dialogs_(StandardPanelDialogs()),
      rawGps_(kRawGpsBufferSize),
      accel_(kAccelBufferSize) {
    setObjectName(QStringLiteral("CDispCtrlDlg"));
    setAccessibleName(QStringLiteral("CDispCtrlDlg"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    player_ = new CDispWnd(this, scale_, std::move(wave), this);
    player_->hide();
    timeBar_ = new CKvnTimeBar(this, scale_, this);
    CreateStrip();
    slowMotion_ = new CDispBut(this, this);
    slowMotion_->setAccessibleName(QString::fromLatin1(kSpeedLabels[kSlowSpeed]));
    slowMotion_->hide();

    loadingTimer_.setInterval(kLoadingIntervalMs);
    connect(&loadingTimer_, &QTimer::timeout, this, [this] {
        loadingFrame_ = loadingFrame_ % kLoadingFrames + 1;
        update(LoadingRect());
    });
    layoutTimer_.setSingleShot(true);
    layoutTimer_.setInterval(kLayoutSettleMs);
    connect(&layoutTimer_, &QTimer::timeout, this, [this] {
        PlaceFloating();
        update();
    });
}

CDispCtrlDlg::~CDispCtrlDlg() {
    player_->StopPlay();
}

CKvnImgBut* CDispCtrlDlg::AddButton(int id, int image, const char* tooltipKey) {
    auto* button = new CKvnImgBut(this);
    button->SetImages(image);
    button->SetToolTipKey(tooltipKey);
    button->setCheckable(false);
    connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
    buttons_.emplace_back(id, button);
    return button;
}

void CDispCtrlDlg::CreateStrip() {
    for (const ButtonSpec& spec : kLeftButtons)
        AddButton(static_cast<int>(spec.id), spec.image, spec.tooltip);
    for (const ButtonSpec& spec : kRightButtons)
        AddButton(static_cast<int>(spec.id), spec.image, spec.tooltip);
    speedButton_ = new CKvnTextBut(this);
    speedButton_->setCheckable(false);
    speedButton_->SetText(QString::fromLatin1(kSpeedLabels[1]));
    connect(speedButton_, &QAbstractButton::clicked, this,
            [this] { OnCommand(static_cast<int>(Msg::CommandSpeedMenu)); });
    speedMenu_ = new CKvnMenu(this, 4, static_cast<int>(Msg::CommandSpeedItemBase), this);
    for (int i = 0; i < 4; ++i) speedMenu_->SetItem(i, QString::fromLatin1(kSpeedLabels[i]));
    ShowPlayImage();
    // Nothing is loaded: only the toggles that need no recording are usable.
    for (auto& [id, button] : buttons_) button->setEnabled(false);
    speedButton_->setEnabled(false);
}

CKvnImgBut* CDispCtrlDlg::Button(int id) const {
    for (const auto& [buttonId, button] : buttons_)
        if (buttonId == id) return button;
    return nullptr;
}

bool CDispCtrlDlg::HasRecording() const {
    return timeBar_->length() != 0;
}

// ---- layout and painting ----

QRect CDispCtrlDlg::StripRect() const {
    const int h = kStripHeight * scale_;
    return QRect(0, height() - h, width(), h);
}

QRect CDispCtrlDlg::PlayerArea() const {
    return QRect(1, 1, std::max(0, width() - 2), std::max(0, height() - kStripHeight * scale_ - 7));
}

QRect CDispCtrlDlg::LoadingRect() const {
    const int size = kLoadingSize * scale_;
    QRect square(0, 0, size, size);
    square.moveCenter(PlayerArea().center());
    return square;
}

void CDispCtrlDlg::Relayout() {
    const int s = scale_;
    const QRect strip = StripRect();
    const int buttonTop = strip.top() + (strip.height() - kButtonSize * s) / 2;
    int x = kStripLeft;
    for (const ButtonSpec& spec : kLeftButtons) {
        Button(static_cast<int>(spec.id))
            ->setGeometry(x, buttonTop, kButtonSize * s, kButtonSize * s);
        x += kButtonStep * s;
    }
    int right = width() - kTimeBarRight - timeBar_->width();
    timeBar_->move(right, strip.top() + (strip.height() - timeBar_->height()) / 2);
    right -= 4 * s;
    for (const ButtonSpec& spec : kRightButtons) {
        right -= kButtonStep * s;
        Button(static_cast<int>(spec.id))
            ->setGeometry(right + (kButtonStep - kButtonSize) * s / 2, buttonTop, kButtonSize * s,
                          kButtonSize * s);
    }
    right -= kSpeedWidth * s;
    speedButton_->setGeometry(right, strip.top(), kSpeedWidth * s, kStripHeight * s);

    const QRect area = PlayerArea();
    QRect picture = area;
    if (!stretched_ && area.height() > 0) {
        const int fittedWidth = area.height() * 16 / 9;
        if (fittedWidth <= area.width()) {
            picture.setWidth(fittedWidth);
            picture.moveLeft(area.left() + (area.width() - fittedWidth) / 2);
        } else {
            const int fittedHeight = area.width() * 9 / 16;
            picture.setHeight(fittedHeight);
            picture.moveTop(area.top() + (area.height() - fittedHeight) / 2);
        }
    }
    player_->setGeometry(picture);
    PlaceFloating();
    layoutTimer_.start();
    update();
}

void CDispCtrlDlg::PlaceFloating() {
    const QSize size = slowMotion_->sizeHint();
    const QRect picture = player_->geometry();
    slowMotion_->setGeometry(picture.right() + 1 - size.width(), picture.top(), size.width(),
                             size.height());
    slowMotion_->raise();
    player_->waitIndicator().Place();
}

void CDispCtrlDlg::resizeEvent(QResizeEvent*) {
    Relayout();
}

void CDispCtrlDlg::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), skin::kPanelBackground);
    const int s = scale_;
    const QRect strip = StripRect();
    painter.setPen(skin::kBorder);
    painter.drawLine(0, strip.top() - 1, width(), strip.top() - 1);
    // The "2CH" box right of the swap button, lit while the rear camera plays.
    const QRect box(kStripLeft + static_cast<int>(std::size(kLeftButtons)) * kButtonStep * s,
                    strip.top() + 3 * s, kTwoChannelWidth * s, strip.height() - 6 * s);
    painter.fillRect(box, skin::kBoxFill);
    painter.setPen(rearPresent_ ? skin::kLightText : skin::kDisabledText);
    painter.setFont(ViewerFonts().Font(FontRole::Normal));
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("2CH"));

    if (started_) return;
    if (loadingFrame_ > 0) {
        skin::StripImage(skin::Strip::Busy, s).Draw(painter, loadingFrame_ - 1, LoadingRect());
        return;
    }
    const QImage& idle = skin::BitmapImage(skin::Bitmap::Idle, s);
    QRect place(QPoint(0, 0), idle.size());
    place.moveCenter(PlayerArea().center());
    painter.drawImage(place.topLeft(), idle);
}

void CDispCtrlDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->position().y() < StripRect().top())
        OnCommand(static_cast<int>(Msg::CommandFullScreen));
}

// ---- button states ----

void CDispCtrlDlg::ShowPlayImage() {
    CKvnImgBut* play = Button(static_cast<int>(Msg::CommandPlayPause));
    KeepPlace(play, [&] { play->SetImages(playing_ ? skin::kBtnPause : skin::kBtnPlay); });
    play->SetToolTipKey(playing_ ? "pause" : "play");
}

void CDispCtrlDlg::UpdateFullScreenButton() {
    CKvnImgBut* button = Button(static_cast<int>(Msg::CommandFullScreen));
    KeepPlace(button, [&] {
        button->SetImages(fullScreen_ ? skin::kBtnRestoreScreen : skin::kBtnFullScreen);
    });
    button->SetToolTipKey(fullScreen_ ? "res_screen" : "full_screen");
}

void CDispCtrlDlg::UpdateStretchButton() {
    CKvnImgBut* button = Button(static_cast<int>(Msg::CommandStretch));
    if (stretched_)
        button->SetToolTipText(QStringLiteral("16 : 9"));
    else
        button->SetToolTipKey("stretch");
}

void CDispCtrlDlg::SetTransportEnabled(bool enabled) {
    for (Msg id :
         {Msg::CommandStop, Msg::CommandPlayPause, Msg::CommandNextFrame, Msg::CommandPrevFrame})
        Button(static_cast<int>(id))->setEnabled(enabled);
    Button(static_cast<int>(Msg::CommandScreenMode))->setEnabled(enabled && rearPresent_);
    timeBar_->SetBarEnabled(enabled);
}

void CDispCtrlDlg::SetSwapped(bool swapped) {
    swapped_ = swapped;
    player_->Swap(swapped);
    CKvnImgBut* swap = Button(static_cast<int>(Msg::CommandSwapFrontRear));
    if (swap->IsTwoState()) swap->SetCheck(swapped);
}

void CDispCtrlDlg::SetRearPresent(bool present) {
    rearPresent_ = present;
    Button(static_cast<int>(Msg::CommandScreenMode))->setEnabled(present && started_);
    Button(static_cast<int>(Msg::CommandSwapFrontRear))->setEnabled(present && started_);
    if (!present) {
        if (swapped_) SetSwapped(false);
        player_->pip().hide();
    }
    update(StripRect());
}

// ---- opening and closing ----

void CDispCtrlDlg::Stopping() {
    if (startKey_ < 0) return;
    player_->StopPlay();
    aviSensors_.reset();
    StopLoading();
    for (Msg id : {Msg::CommandCapture, Msg::CommandPrint, Msg::CommandSwapFrontRear})
        Button(static_cast<int>(id))->setEnabled(false);
    timeBar_->Reset();
    startKey_ = -1;
    std::lock_guard lock(gpsLock_);
    gps_.ClearGps();
    mapSample_.parked = 0;
    startOffset_ = 0;
    if (feeds_.map) feeds_.map->Reset();
    if (feeds_.gpsInfo) feeds_.gpsInfo->Update(nullptr, kGpsInfoFeedSpeed | kGpsInfoFeedPosition);
}

bool CDispCtrlDlg::Open(const FileEntry& entry, PlayOptions options) {
    // 1. Whatever was loaded goes.
    Stopping();
    started_ = false;
    player_->hide();
    slowMotion_->hide();
    SetTransportEnabled(false);
    Button(static_cast<int>(Msg::CommandScreenMode))->setEnabled(false);
    // 2. The rear partner.
    const bool rearWanted = options.withRear;
    if (!rearWanted) SetRearPresent(false);
    rearRequested_ = rearWanted;
    // 3. It plays by itself once started.
    playing_ = true;
    ShowPlayImage();
    // 4. Names.
    names_ = SplitRecordingName(entry);
    avi_ = entry.scheme != 0;
    // 5. Times.
    startKey_ = GpsStartKey(entry.time);
    const StartTarget target = StartTargetFor(options.startTime, entry.date, entry.time);
    startOffset_ = target.offsetSeconds;
    // 6. Paths and the file itself (an MP4 is repaired here when damaged).
    const std::filesystem::path folder = settings_.recordFolder();
    const std::filesystem::path front = folder / entry.FileName();
    int duration = entry.duration;
    std::string vendorText;
    if (!avi_) {
        MP4FILE files[2]{};
        files[0].gpsLength = -1;
        files[0].accLength = -1;
        const int valid = ValidMP4(front, files, false);
        vendorText = files[0].cprt.text;
        if (valid == 1 && duration == 0) duration = GetDurationSeconds(files[0]);
        ReleaseMP4(files[0]);
        ReleaseMP4(files[1]);
        if (valid != 1 || duration <= 0) {
            startKey_ = -1;
            Warn("can_not_fileplay", names_.front);
            return false;
        }
    } else {
        // The AVI reader checks the file (and rebuilds a missing index); an entry listed
        // without a length takes it from the main header, as the file list's probe does.
        AVIFILEINFO info;
        const bool valid = ValidAVI(front, info) == 1;
        if (valid && duration == 0)
            duration = static_cast<int>(AviDurationSeconds(info.mainHeader));
        if (!valid || duration <= 0) {
            startKey_ = -1;
            Warn("can_not_fileplay", names_.front);
            return false;
        }
    }
    if (entry.duration == 0 && feeds_.fileList)
        feeds_.fileList->RefreshEntry(entry, duration, MinuteCount(duration));
    const int minutes = entry.duration == duration && entry.spanMinutes > 0 ? entry.spanMinutes
                                                                            : MinuteCount(duration);
    // 7. The timeline.
    if (feeds_.timeline)
        feeds_.timeline->RecordingStarted(
            entry, target.date, target.hour, target.minute,
            entry.time / 10000 * 3600 + entry.time / 100 % 100 * 60 + entry.time % 100, avi_);
    // 8. Sensor data.
    LoadSensors(entry, front, names_.parking, duration, minutes);
    // 9. The camera temperature.
    if (TemperatureDisplayOn()) {
        if (std::optional<int> celsius = VendorTemperature(vendorText))
            postMsg(view_.data(), Msg::CameraTemperature, *celsius);
    }
    // 10. The time bar.
    rawGps_[0] = 0;
    accel_[0] = 0;
    timeBar_->SetLength(duration, 400 / scale_ * minutes);
    // 11. The rear partner's path.
    std::filesystem::path rear;
    partnerName_.clear();
    if (!avi_ && rearWanted) {
        partnerName_ = PartnerName(names_);
        rear = folder / (partnerName_ + "." + std::string(entry.Extension()));
    }
    // 12. The player.
    minutes_ = minutes;
    std::unique_ptr<IndexSource> source = MakeSource(front, rear);
    if (!source || !player_->StartPlay(std::move(source), startOffset_)) {
        Stopping();
        Warn("can_not_fileplay", names_.front);
        return false;
    }
    if (rearWanted) SetRearPresent(!rear.empty());
    StartLoading();
    return true;
}

std::unique_ptr<IndexSource> CDispCtrlDlg::MakeSource(const std::filesystem::path& front,
                                                      const std::filesystem::path& rear) {
    aviSensors_.reset();
    if (!avi_) return MakeIndexSource(front, rear, pipPosition_ != 0);
    // The AVI's GPS and G-sensor streams go into the raw buffers while its index is walked.
    auto source = std::make_unique<AviSource>(front, pipPosition_ != 0);
    aviSensors_ = std::make_unique<AviSensorSink>(rawGps_, accel_);
    AviSource* avi = source.get();
    source->onGpsChunk = [this](const std::uint8_t* data, std::size_t size) {
        aviSensors_->AddGps(data, size);
    };
    source->onSensorChunk = [this, avi](const std::uint8_t* data, std::size_t size) {
        int rate = 0;
        const AVIFILEINFO& info = avi->info();
        for (std::size_t i = 0; i < info.streamCount && i < info.streamHeaders.size(); ++i) {
            const AviStreamHeader& header = info.streamHeaders[i];
            if (IsFourCC(header.fccType, "vids")) {
                rate = AviFrameRate(header.rate, header.scale);
                break;
            }
        }
        return aviSensors_->AddAccel(data, size, rate);
    };
    return source;
}

void CDispCtrlDlg::DeliverAviSensors(std::size_t accelBytes) {
    if (!names_.parking && aviSensors_) {
        std::lock_guard lock(gpsLock_);
        aviSensors_->ParseGps(gps_, startKey_);
    }
    accelBytes = std::min(accelBytes, accel_.size());
    if (feeds_.graph)
        feeds_.graph->Load(-1, accel_.data(), static_cast<std::int64_t>(accelBytes), minutes_);
}

bool CDispCtrlDlg::LoadSensors(const FileEntry& entry, const std::filesystem::path& front,
                               bool parking, int duration, int minutes) {
    SensorRecording recording;
    recording.parking = parking;
    recording.startKey = startKey_;
    const std::filesystem::path stem = front.parent_path() / names_.stem;
    recording.gpsSidecar = std::filesystem::path(stem.string() + ".gps");
    recording.accelSidecar = std::filesystem::path(stem.string() + ".3gf");
    if (feeds_.map) feeds_.map->Parking(parking);
    if (avi_) return true;  // the AVI streams arrive when the player starts

    // The embedded boxes, read into the raw buffers (the file was validated just before).
    std::vector<std::uint8_t> accelBox(kAccelBufferSize, 0);
    MP4FILE files[2]{};
    MP4FILE& mp4 = files[0];
    mp4.gpsLength = -1;
    mp4.accLength = -1;
    mp4.gpsBuffer = rawGps_.data();
    mp4.gpsCapacity = rawGps_.size();
    mp4.accBuffer = accelBox.data();
    mp4.accCapacity = accelBox.size();
    SensorSource source;
    if (ValidMP4(front, files, false) == 1) {
        source.startMs = mp4.sttm.startTime;
        if (mp4.gpsLength >= 0) {
            ByteSpan gps(rawGps_.data(), static_cast<std::size_t>(mp4.gpsLength));
            if (mp4.newFormat)
                source.gpsRecords = gps;
            else
                source.gpsText = gps;
        }
        if (mp4.accLength >= 0) {
            // The records lie in the buffer the reader copied the "3gf " box into: the one it
            // points at last, unless a later "gps " box moved the pointer; the end marker of
            // ten 0xFF bytes behind them tells which.
            const auto at = static_cast<std::size_t>(mp4.accLength);
            const std::uint8_t* records = nullptr;
            if (EndMarkerAt(mp4.accBuffer, mp4.accCapacity, at))
                records = mp4.accBuffer;
            else if (EndMarkerAt(accelBox.data(), accelBox.size(), at))
                records = accelBox.data();
            if (records) source.accelRecords = ByteSpan(records, at);
        }
    }
    {
        std::lock_guard lock(gpsLock_);
        GpsTextParser parser(gps_);
        GpsLoadResult gps = LoadGpsTrack(gps_, parser, source, recording, rawGps_);
        mapSample_.parked = gps.parked ? 1 : 0;
    }
    AccelBlock block = LoadAccel(source, recording, accel_);
    if (feeds_.graph)
        feeds_.graph->Load(
            duration, block.data.data(),
            block.data.empty() ? block.length : static_cast<std::int64_t>(block.data.size()),
            minutes);
    ReleaseMP4(files[0]);
    ReleaseMP4(files[1]);
    (void)entry;
    return true;
}

void CDispCtrlDlg::Close(std::intptr_t) {
    playing_ = false;
    ShowPlayImage();
    Stopping();
    SetTransportEnabled(false);
    started_ = false;
    mode_ = -1;
    player_->hide();
    slowMotion_->hide();
    speedButton_->SetText(QString::fromLatin1(kSpeedLabels[1]));
    speedIndex_ = 1;
    pipPosition_ = 1;
    SetSwapped(false);
    SetRearPresent(false);
    speedButton_->setEnabled(false);
    for (Msg id : {Msg::CommandFlipUpDown, Msg::CommandFlipLeftRight, Msg::CommandStretch})
        Button(static_cast<int>(id))->setEnabled(false);
    names_ = {};
    partnerName_.clear();
    update();
}

void CDispCtrlDlg::StartLoading() {
    loadingFrame_ = 1;
    loadingTimer_.start();
    update(LoadingRect());
}

void CDispCtrlDlg::StopLoading() {
    if (loadingFrame_ == 0) return;
    loadingTimer_.stop();
    loadingFrame_ = 0;
    update(LoadingRect());
}

// ---- playing ----

void CDispCtrlDlg::TogglePlay(bool update) {
    playing_ = !playing_;
    ShowPlayImage();
    if (!update) return;
    player_->Pause(!playing_);
    Button(static_cast<int>(Msg::CommandCapture))->setEnabled(!playing_ && started_);
    Button(static_cast<int>(Msg::CommandPrint))->setEnabled(!playing_ && started_ && mode_ == 0);
}

void CDispCtrlDlg::StepFrame(bool backward) {
    if (playing_) TogglePlay(true);
    player_->Step(backward);
}

void CDispCtrlDlg::SeekTo(int seconds) {
    if (loadingFrame_ > 0 && startOffset_ > 0) {
        startOffset_ = seconds;
        return;
    }
    player_->Seek(seconds * 1000);
}

void CDispCtrlDlg::OnPlayMsg(int code, std::intptr_t value) {
    switch (static_cast<PlayCode>(code)) {
        case PlayCode::Started:
            if (startOffset_ > 0) {
                player_->Seek(startOffset_ * 1000);
                startOffset_ = 0;
            }
            if (playing_) player_->Pause(false);
            if (avi_)
                DeliverAviSensors(static_cast<std::size_t>(std::max<std::intptr_t>(0, value)));
            StopLoading();
            started_ = true;
            player_->show();
            SetTransportEnabled(true);
            Button(static_cast<int>(Msg::CommandSwapFrontRear))->setEnabled(rearPresent_);
            if (!playing_) {
                Button(static_cast<int>(Msg::CommandCapture))->setEnabled(true);
                Button(static_cast<int>(Msg::CommandPrint))->setEnabled(mode_ == 0);
            }
            slowMotion_->show();
            PlaceFloating();
            if (feeds_.playChange) feeds_.playChange->SetBusy(false);
            update();
            break;
        case PlayCode::EndedOrRearFailed:
            if (value == 1) {
                SetRearPresent(false);
                if (!partnerName_.empty()) {
                    Trace("CDispCtrlDlg::OnPlayMsg", __LINE__, "File PlayErr %s\n",
                          partnerName_.c_str());
                    Warn("can_not_fileplay", partnerName_);
                }
            } else {
                if (feeds_.playChange) feeds_.playChange->RaiseWait();
                timeBar_->SetPosition(-1, false);
                PostPlayRequest(view_.data(), PlayRequest::Next());
            }
            break;
        case PlayCode::Position:
            OnPosition(value);
            break;
        case PlayCode::DurationKnown:
            timeBar_->SetReachable(value);
            break;
        case PlayCode::CannotPlay: {
            const std::string name = names_.front;
            Stopping();
            started_ = false;
            player_->hide();
            SetTransportEnabled(false);
            if (feeds_.playChange) feeds_.playChange->SetBusy(false);
            update();
            Trace("CDispCtrlDlg::OnPlayMsg", __LINE__, "PlayErr %d : %d\n", code,
                  static_cast<int>(value));
            Warn("can_not_fileplay", name);
            break;
        }
        default:
            Trace("CDispCtrlDlg::OnPlayMsg", __LINE__, "PlayErr %d : %d\n", code,
                  static_cast<int>(value));
            break;
    }
}

void CDispCtrlDlg::OnPosition(std::int64_t ms) {
    if (timeBar_->length() == 0) return;
    timeBar_->SetPosition(ms, false);
    if (feeds_.timeline) feeds_.timeline->Position(ms);
    std::lock_guard lock(gpsLock_);
    const GPS_NODE* fix = gps_.FindGps(GpsKeyForPosition(ms, startKey_));
    if (!fix) return;
    const GpsDegrees degrees = GpsToDegree(*fix);
    mapSample_.latitude = degrees.latitude;
    mapSample_.longitude = degrees.longitude;
    mapSample_.speed = fix->speed;
    mapSample_.fixValid = 1;
    const int changed = feeds_.map ? feeds_.map->Update(mapSample_) : 0;
    if (changed != 0 && feeds_.gpsInfo) feeds_.gpsInfo->Update(fix, changed);
}

void CDispCtrlDlg::Warn(const char* key, const std::string& name) {
    QString text = QString::fromStdString(Text(key, kSectionMessage));
    text += QString::asprintf("\n[ %s ]", name.c_str());
    if (dialogs_.warn) dialogs_.warn(this, text);
}

// ---- commands ----

namespace {

// While a transport command runs (a pause or a step can wait for the decoder) the mouse belongs
// to the panel and the wait cursor shows; both are given back however the command ends.
class TransportCapture {
  public:
    explicit TransportCapture(QWidget* panel) : panel_(panel) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (panel_->isVisible() && QWidget::mouseGrabber() == nullptr) {
            panel_->grabMouse();
            grabbed_ = true;
        }
    }
    ~TransportCapture() {
        if (grabbed_ && QWidget::mouseGrabber() == panel_) panel_->releaseMouse();
        QApplication::restoreOverrideCursor();
    }
    TransportCapture(const TransportCapture&) = delete;
    TransportCapture& operator=(const TransportCapture&) = delete;

  private:
    QWidget* panel_;
    bool grabbed_ = false;
};

}  // namespace

void CDispCtrlDlg::RunTransport(int id) {
    const TransportCapture capture(this);
    switch (static_cast<Msg>(id)) {
        case Msg::CommandStop:
            PostPlayRequest(view_.data(), PlayRequest::Close(true));
            break;
        case Msg::CommandPlayPause:
            TogglePlay(true);
            break;
        case Msg::CommandNextFrame:
            StepFrame(false);
            break;
        case Msg::CommandPrevFrame:
            StepFrame(true);
            break;
        default:
            break;
    }
}

void CDispCtrlDlg::ApplyFlip() {
    player_->player().SetFlip(flip_);
    if (!playing_ && started_) {
        player_->channel().DrawFrame(flip_, true);
        if (rearPresent_) player_->rearChannel().DrawFrame(flip_, true);
    }
}

void CDispCtrlDlg::OnCommand(int id) {
    switch (static_cast<Msg>(id)) {
        case Msg::CommandFullScreen:
            fullScreen_ = !fullScreen_;
            UpdateFullScreenButton();
            postMsg(view_.data(), Msg::FullView, 0, 0);
            break;
        case Msg::CommandFlipUpDown:
            flip_ ^= 1;
            ApplyFlip();
            break;
        case Msg::CommandFlipLeftRight:
            flip_ ^= 2;
            ApplyFlip();
            break;
        case Msg::CommandStretch:
            stretched_ = !stretched_;
            UpdateStretchButton();
            Relayout();
            break;
        case Msg::CommandSwapFrontRear:
            SetSwapped(!swapped_);
            break;
        case Msg::CommandCapture:
            Capture(0);
            if (rearPresent_) Capture(1);
            break;
        case Msg::CommandPrint:
            Print(0);
            if (rearPresent_) Print(1);
            break;
        case Msg::CommandScreenMode:
            pipPosition_ = (pipPosition_ + 1) % kPipPositions;
            player_->SetPip(pipPosition_);
            break;
        case Msg::CommandSpeedMenu:
            OpenSpeedMenu();
            break;
        case Msg::CommandStop:
        case Msg::CommandPlayPause:
        case Msg::CommandNextFrame:
        case Msg::CommandPrevFrame:
            RunTransport(id);
            break;
        default:
            break;
    }
}

void CDispCtrlDlg::OpenSpeedMenu() {
    const int menuHeight = 4 * (kMenuItemHeight * scale_ + 4);
    QPoint below = speedButton_->mapToGlobal(QPoint(0, speedButton_->height()));
    const QWidget* frame = window();
    const QRect frameRect(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    if (below.y() + menuHeight > frameRect.bottom() + 1)
        below = speedButton_->mapToGlobal(QPoint(0, -menuHeight));
    speedMenu_->Show(below);
}

void CDispCtrlDlg::ChooseSpeed(int index) {
    speedButton_->SetText(QString::fromLatin1(kSpeedLabels[index]));
    if (index != speedIndex_) {
        player_->SetSpeed(index);
        speedIndex_ = index;
    }
}

void CDispCtrlDlg::OnSlowMotion(bool on) {
    slowMotionOn_ = on;
    speedButton_->setEnabled(!on && mode_ != -1);
    player_->SetSpeed(on ? kSlowSpeed : speedIndex_);
}

void CDispCtrlDlg::OnMenuCommand(std::intptr_t wParam, std::intptr_t lParam) {
    if (lParam == kPlayerPrepared) {
        const int mode = static_cast<int>(wParam);
        if (mode == mode_) return;
        if (mode_ == -1) {
            Button(static_cast<int>(Msg::CommandFullScreen))->setEnabled(true);
            speedButton_->setEnabled(!slowMotionOn_);
        }
        mode_ = mode;
        // The swap button becomes a toggle whose lit image tells that the rear is the large one.
        CKvnImgBut* swap = Button(static_cast<int>(Msg::CommandSwapFrontRear));
        KeepPlace(swap, [&] { swap->SetImage(skin::kBtnSwap); });
        swap->SetCheck(swapped_);
        for (Msg id : {Msg::CommandFlipUpDown, Msg::CommandFlipLeftRight, Msg::CommandStretch})
            Button(static_cast<int>(id))->setEnabled(mode_ == 0);
        if (stretched_) Relayout();
        return;
    }
    if (wParam == -1) {
        // The slow-motion toggle; the speed menu closing without a choice counts as state 0.
        OnSlowMotion(lParam == 1);
        return;
    }
    const std::intptr_t index = lParam - static_cast<int>(Msg::CommandSpeedItemBase);
    if (index >= 0 && index < 4) ChooseSpeed(static_cast<int>(index));
}

bool CDispCtrlDlg::event(QEvent* event) {
    if (event->type() != MsgEvent::EventType()) return QWidget::event(event);
    const auto& message = static_cast<const MsgEvent&>(*event);
    switch (message.msg()) {
        case Msg::PlayMessage:
            OnPlayMsg(static_cast<int>(message.wParam()), message.lParam());
            break;
        case Msg::MenuCommand:
            OnMenuCommand(message.wParam(), message.lParam());
            break;
        case Msg::Seek:
            player_->Seek(static_cast<std::int32_t>(message.lParam()));
            break;
        case Msg::CommandFullScreen:
            OnCommand(static_cast<int>(Msg::CommandFullScreen));
            break;
        case Msg::FullView:
            // The main view left the video full view on its own (Escape): the button follows.
            if (message.lParam() == 1 && fullScreen_) {
                fullScreen_ = false;
                UpdateFullScreenButton();
            }
            break;
        default:
            break;
    }
    return true;
}

// ---- capture and print ----

void CDispCtrlDlg::Capture(int channel) {
    const std::string& name = channel == 0 ? names_.front : partnerName_;
    const QString proposal = QString::fromStdString((PicturesFolder() / name).string());
    const QString path = dialogs_.saveFile ? dialogs_.saveFile(this, proposal) : QString();
    if (path.isEmpty()) return;
    QImage picture = ChannelPicture(channel == 0 ? player_->channel() : player_->rearChannel());
    if (picture.isNull()) {
        Trace("CDispCtrlDlg::Capture", __LINE__, "GetImage Failed.\n");
        return;
    }
    QString error;
    if (!SaveCapture(picture, path, &error)) {
        Trace("CDispCtrlDlg::Capture", __LINE__, "Save Failed. %s\n", error.toUtf8().constData());
        if (dialogs_.warn)
            dialogs_.warn(this, QString::fromStdString(Text("unknown_error", kSectionTooltip)));
    }
}

void CDispCtrlDlg::Print(int channel) {
    QPrinter printer(QPrinter::HighResolution);
    if (!dialogs_.print || !dialogs_.print(this, printer)) return;
    QImage picture = ChannelPicture(channel == 0 ? player_->channel() : player_->rearChannel());
    if (picture.isNull()) {
        Trace("CDispCtrlDlg::Print", __LINE__, "GetImage Failed.\n");
        return;
    }
    const std::string& name = channel == 0 ? names_.front : partnerName_;
    // The position as played, not rounded down to a pixel of the bar.
    const int seconds = static_cast<int>(timeBar_->positionMs() / 1000);
    const QString stamp = PrintStamp(QString::fromStdString(name), seconds).value_or(QString());
    if (!PrintPicture(printer, picture, stamp))
        Trace("CDispCtrlDlg::Print", __LINE__, "Print Start Failed.\n");
}

}  // namespace kx
