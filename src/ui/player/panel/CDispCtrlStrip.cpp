// The control strip of the player panel: its buttons, their layout and states, and the
// panel's painting (the strip's "2CH" box, the idle and loading pictures).
#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/InterfaceFonts.h"
#include "ui/player/panel/CDispCtrlDlg.h"
#include "ui/player/panel/PanelStrip.h"
#include "ui/player/view/CDispWnd.h"
#include "ui/skin/CDispBut.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnMenu.h"
#include "ui/skin/CKvnTimeBar.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"

namespace kx {

using namespace panel_strip;

// Each button sends its click to OnCommand with its id and is registered in buttons_, where Button
// finds it.
CKvnImgBut* CDispCtrlDlg::AddButton(int id, int image, const char* tooltipKey) {
    auto* button = new CKvnImgBut(this);
    button->SetImages(image);
    button->SetToolTipKey(tooltipKey);
    button->setCheckable(false);
    connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
    buttons_.emplace_back(id, button);
    return button;
}

// Left buttons come first, then right ones. ShowPlayImage runs only after the loops because it
// needs the play button to exist.
void CDispCtrlDlg::CreateStrip() {
    for (const ButtonSpec& spec : kLeftButtons)
        AddButton(static_cast<int>(spec.id), spec.image, spec.tooltip);
    for (const ButtonSpec& spec : kRightButtons)
        AddButton(static_cast<int>(spec.id), spec.image, spec.tooltip);
    speedButton_ = new CKvnTextBut(this);
    speedButton_->setCheckable(false);
    speedButton_->SetText(QString::fromLatin1(kSpeedLabels[kNormalSpeed]));
    connect(speedButton_, &QAbstractButton::clicked, this,
            [this] { OnCommand(static_cast<int>(Msg::CommandSpeedMenu)); });
    // The menu has four items, numbered from CommandSpeedItemBase and labelled with the four speed
    // labels.
    speedMenu_ = new CKvnMenu(this, 4, static_cast<int>(Msg::CommandSpeedItemBase), this);
    for (int i = 0; i < 4; ++i) speedMenu_->SetItem(i, QString::fromLatin1(kSpeedLabels[i]));
    ShowPlayImage();
    // Nothing is loaded: only the toggles that need no recording are usable.
    for (auto& [id, button] : buttons_) button->setEnabled(false);
    speedButton_->setEnabled(false);
}

// Linear search that returns nullptr for an unknown id. Callers dereference the result, so ids
// must come from kLeftButtons or kRightButtons.
CKvnImgBut* CDispCtrlDlg::Button(int id) const {
    for (const auto& [buttonId, button] : buttons_)
        if (buttonId == id) return button;
    return nullptr;
}

// ---- layout and painting ----

QRect CDispCtrlDlg::StripRect() const {
    const int h = kStripHeight * scale_;
    return QRect(0, height() - h, width(), h);
}

QRect CDispCtrlDlg::PlayerArea() const {
    // Leaves a one-pixel border on each side and 7 pixels above the strip, clamped to zero for
    // tiny windows.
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
    // Buttons are centred vertically in the strip.
    const int buttonTop = strip.top() + (strip.height() - kButtonSize * s) / 2;
    int x = kStripLeft;
    for (const ButtonSpec& spec : kLeftButtons) {
        Button(static_cast<int>(spec.id))
            ->setGeometry(x, buttonTop, kButtonSize * s, kButtonSize * s);
        x += kButtonStep * s;
    }
    // The right side is built leftwards from the time bar. A 4 * s gap follows, then each right
    // button centred in its kButtonStep slot, then the speed button.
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
    // Letterboxes to 16:9 unless stretched. An 800x400 area gives width 711 and left offset 44; a
    // 640x480 area gives height 360 and top offset 60.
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
    // QRect::right is left + width - 1, hence the + 1 to align the overlay with the picture's
    // right edge.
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

    // Once started, the player widget covers the area; before that, the loading frame or the idle
    // picture is drawn.
    if (started_) return;
    if (loadingFrame_ > 0) {
        // Frames are numbered from 1 in loadingFrame_ but from 0 in the strip image.
        skin::StripImage(skin::Strip::Busy, s).Draw(painter, loadingFrame_ - 1, LoadingRect());
        return;
    }
    const QImage& idle = skin::BitmapImage(skin::Bitmap::Idle, s);
    QRect place(QPoint(0, 0), idle.size());
    place.moveCenter(PlayerArea().center());
    painter.drawImage(place.topLeft(), idle);
}

void CDispCtrlDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only double clicks above the strip toggle full screen.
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
    // Screen mode also needs the rear camera.
    Button(static_cast<int>(Msg::CommandScreenMode))->setEnabled(enabled && rearPresent_);
    timeBar_->SetBarEnabled(enabled);
}

void CDispCtrlDlg::SetSwapped(bool swapped) {
    swapped_ = swapped;
    player_->Swap(swapped);
    CKvnImgBut* swap = Button(static_cast<int>(Msg::CommandSwapFrontRear));
    // Only a two-state swap button shows its check.
    if (swap->IsTwoState()) swap->SetCheck(swapped);
}

void CDispCtrlDlg::SetRearPresent(bool present) {
    rearPresent_ = present;
    // Both buttons need a rear and a started player.
    Button(static_cast<int>(Msg::CommandScreenMode))->setEnabled(present && started_);
    Button(static_cast<int>(Msg::CommandSwapFrontRear))->setEnabled(present && started_);
    if (!present) {
        // Losing the rear undoes a swap and hides the picture-in-picture window.
        if (swapped_) SetSwapped(false);
        player_->pip().hide();
    }
    // Repaints the strip so the 2CH box colour follows rearPresent_.
    update(StripRect());
}

}  // namespace kx
