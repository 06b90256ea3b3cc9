/*
 * Lays out three tool buttons from the left edge and paints a text area after them. The card
 * button shows the selected card's root and model from CardDiscovery and opens a menu of all
 * cards; the menu's command comes back as a MsgEvent, which event() turns into an index for
 * ChooseCard before a CardChanged message is posted to view_. The settings button first posts a
 * pause to view_ and then emits settingsRequested. The name and temperature setters store the
 * value, refresh the accessible description and repaint only the text area.
 */
#include "ui/library/CToolBarDlg.h"

#include <QPainter>

#include "base/KeyFilter.h"
#include "base/LanguageTable.h"
#include "camera/CameraIdentification.h"
#include "library/CardDiscovery.h"
#include "platform/qt/PostMsg.h"
#include "ui/PlayRequestEvent.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnMenu.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"

namespace kx {
namespace {

constexpr int kButtonGap = 2;    // times the scale
constexpr int kTextMargin = 12;  // times the scale

QString RootText(const std::filesystem::path& root) {
    return QString::fromStdString(root.string()) + QLatin1Char(' ');
}

}  // namespace

bool IsCameraModel(const std::string& model) {
    // rfind from position 0 can match only at the start, so this is a prefix test.
    return model.rfind(kCameraModelPrefix, 0) == 0;
}

std::string CardModelText(const std::filesystem::path& root) {
    std::optional<CardIdentity> identity = IdentifyCard(root);
    // A card that cannot be identified and a card of another model both show kUnknownModelText.
    if (!identity || !IsCameraModel(identity->model)) return kUnknownModelText;
    return identity->model;
}

CToolBarDlg::CToolBarDlg(CardDiscovery& cards, QObject* view, int scale, QWidget* parent)
    : QWidget(parent), cards_(cards), view_(view), scale_(scale) {
    setObjectName(QStringLiteral("CToolBarDlg"));
    setAccessibleName(QStringLiteral("CToolBarDlg"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    card_ = new CKvnToolBut(this);
    settings_ = new CKvnToolBut(this);
    format_ = new CKvnToolBut(this);
    settings_->SetText(QString::fromStdString(Text("setup", kSectionLabel)), skin::kToolSettings);
    format_->SetText(QString(), skin::kToolFormat);
    format_->SetToolTipKey("format");
    for (CKvnToolBut* button : {card_, settings_, format_}) button->setFocusPolicy(Qt::NoFocus);

    connect(card_, &QAbstractButton::clicked, this, &CToolBarDlg::ShowDriveMenu);
    connect(settings_, &QAbstractButton::clicked, this, [this] {
        // Playback pauses before the camera's settings are edited.
        PostPlayRequest(view_, PlayRequest::Pause());
        emit settingsRequested();
    });
    connect(format_, &QAbstractButton::clicked, this, &CToolBarDlg::formatRequested);
    Refresh();
}

void CToolBarDlg::SetCardButton(const std::filesystem::path& selected) {
    if (selected.empty()) {
        card_->SetText(QString::fromLatin1(kNoCardText), skin::kToolCard);
        card_->setEnabled(false);
        settings_->setEnabled(false);
    } else {
        std::string model = CardModelText(selected);
        card_->SetText(RootText(selected) + QString::fromStdString(model), skin::kToolCard);
        card_->setEnabled(true);
        // Settings are offered only for a card whose model passed IsCameraModel.
        settings_->setEnabled(model != kUnknownModelText);
    }
    // The button widths follow their new text, so the layout is run again before repainting.
    resizeEvent(nullptr);
    update();
}

void CToolBarDlg::Refresh() {
    SetCardButton(cards_.selectedCard());
}

void CToolBarDlg::ShowDriveMenu() {
    const auto& list = cards_.cards();
    if (list.empty()) return;
    // Each opening builds a fresh menu; the previous one is deleted first.
    delete menu_;
    // Item i gets command CommandDriveMenuBase + i, which event() maps back to i.
    menu_ = new CKvnMenu(this, static_cast<int>(list.size()),
                         static_cast<int>(Msg::CommandDriveMenuBase), this);
    for (std::size_t i = 0; i < list.size(); ++i)
        menu_->SetItem(static_cast<int>(i),
                       RootText(list[i]) + QString::fromStdString(CardModelText(list[i])),
                       skin::kListMenuCard);
    menu_->Show(card_->mapToGlobal(QPoint(0, card_->height())));
}

void CToolBarDlg::OnDriveChosen(int index) {
    std::optional<CardChange> change = cards_.ChooseCard(static_cast<std::size_t>(index));
    if (!change) return;
    if (change->action == kCardActionSelectAndRefresh) SetCardButton(cards_.selectedCard());
    postMsg(view_, Msg::CardChanged, change->action, change->form);
}

bool CToolBarDlg::event(QEvent* event) {
    if (event->type() == MsgEvent::EventType()) {
        const auto& message = static_cast<const MsgEvent&>(*event);
        if (message.msg() == Msg::MenuCommand && message.wParam() != -1) {
            auto index = message.lParam() - static_cast<std::intptr_t>(Msg::CommandDriveMenuBase);
            if (index >= 0) OnDriveChosen(static_cast<int>(index));
        }
        // Every MsgEvent is consumed here, handled or not, so none reaches QWidget::event.
        return true;
    }
    return QWidget::event(event);
}

void CToolBarDlg::SetFileName(const QString& name) {
    fileName_ = name;
    setAccessibleDescription(InfoText());
    update(TextArea());
}

void CToolBarDlg::SetTemperature(int celsius) {
    if (celsius == kTemperatureNone) return;
    temperature_ = celsius;
    setAccessibleDescription(InfoText());
    update(TextArea());
}

void CToolBarDlg::RefreshInfo() {
    setAccessibleDescription(InfoText());
    update(TextArea());
}

QString CToolBarDlg::InfoText() const {
    QString text = fileName_;
    // The temperature is added only while its display is on, after three spaces when a name is
    // shown.
    if (TemperatureDisplayOn()) {
        if (!text.isEmpty()) text += QStringLiteral("   ");
        text += QString::asprintf("%d\u00B0C", temperature_);
    }
    return text;
}

QRect CToolBarDlg::TextArea() const {
    // E.g. scale 2, the format button's right edge at 199 and a width of 800: left is 224 and the
    // width 800 − 224 − 24 = 552; a narrower bar gives width 0.
    int left = format_->geometry().right() + 1 + kTextMargin * scale_;
    return QRect(left, 0, std::max(0, width() - left - kTextMargin * scale_), height());
}

void CToolBarDlg::resizeEvent(QResizeEvent*) {
    int x = 0;
    // Buttons sit side by side at their measured widths, each followed by a gap of kButtonGap
    // times the scale.
    for (CKvnToolBut* button : {card_, settings_, format_}) {
        button->setGeometry(x, 0, button->MeasuredWidth(), height());
        x += button->MeasuredWidth() + kButtonGap * scale_;
    }
}

void CToolBarDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(rect(), skin::BitmapImage(skin::Bitmap::ToolBackground, scale_));
    painter.setPen(skin::kLightText);
    painter.setFont(card_->font());  // the interface font at the display scale
    painter.drawText(TextArea(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, InfoText());
}

}  // namespace kx
