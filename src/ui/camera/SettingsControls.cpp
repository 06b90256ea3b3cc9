/*
 * Supplies the shared pieces of the settings pages: localized text lookup, a message call that a
 * registered handler can replace, skinned radio buttons grouped into a ChoiceRow, a slider with a
 * live value label, and a combo box and date and time edits drawn with skin arrows. SettingsGroup
 * is a titled frame whose grid holds rows of a label and a control. Pages add rows through
 * SettingsGroup::AddRow, and AlignLabelColumns then gives several groups one label column width.
 */
#include "ui/camera/SettingsControls.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/skin/CMsgBox.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinIndex.h"
#include "ui/skin/SkinPaint.h"

namespace kx {

namespace {

// A function-local static, so it exists before the first caller and is shared by every page; it
// stays empty until SetSettingsMessageHandler installs a handler.
SettingsMessageHandler& MessageHandler() {
    static SettingsMessageHandler handler;
    return handler;
}

constexpr int kRadioSide = 18;          // times the scale: the radio cell as drawn
constexpr int kRadioGap = 6;            // times the scale: between the cell and the text
constexpr int kRowSpacing = 6;          // times the scale
constexpr int kLabelColumnWidth = 150;  // times the scale: the narrowest label column

}  // namespace

QString SettingText(const char* key, int section) {
    return skin::LanguageText(key, section);
}

QString Bulleted(const QString& text) {
    return QStringLiteral("\u2022 %1").arg(text);
}

int ShowSettingsMessage(QWidget* parent, const QString& text, int style) {
    // An installed handler takes the message and its result is returned; otherwise KvnMessageBox
    // shows it.
    if (MessageHandler()) return MessageHandler()(parent, text, style);
    return KvnMessageBox(text, style, parent);
}

void SetSettingsMessageHandler(SettingsMessageHandler handler) {
    MessageHandler() = std::move(handler);
}

CKvnRadioBut::CKvnRadioBut(const QString& text, int scale, QWidget* parent)
    : QRadioButton(text, parent), scale_(scale) {
    setFont(skin::DialogFont());
}

QSize CKvnRadioBut::sizeHint() const {
    int textWidth = fontMetrics().horizontalAdvance(text());
    // At scale 1 with text 60 wide and a font 15 high, the hint is 18 + 6 + 60 + 4 = 88 wide by
    // max(18, 15) + 4 = 22 high.
    int height = std::max(kRadioSide * scale_, fontMetrics().height()) + 4 * scale_;
    return {(kRadioSide + kRadioGap) * scale_ + textWidth + 4 * scale_, height};
}

void CKvnRadioBut::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    int side = kRadioSide * scale_;
    QRect cell(0, (height() - side) / 2, side, side);
    // The checked cell follows the unchecked one in the strip, so base plus 1 picks it, for both
    // enabled and disabled.
    int base = isEnabled() ? skin::kCheckRadio : skin::kCheckRadioDisabled;
    skin::StripImage(skin::Strip::Check, scale_).Draw(painter, base + (isChecked() ? 1 : 0), cell);
    // The base paint is never called, so focus needs its own marker: a dotted accent frame around
    // the whole button.
    if (hasFocus()) {
        painter.setPen(QPen(skin::kAccent, 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    painter.setFont(font());
    painter.setPen(isEnabled() ? skin::kLightText : skin::kDisabledText);
    QRect textRect = rect().adjusted(side + kRadioGap * scale_, 0, 0, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

ChoiceRow::ChoiceRow(const QString& name, const QStringList& choices, int scale, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    setAccessibleName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18 * scale);
    for (int i = 0; i < choices.size(); ++i) {
        auto* button = new CKvnRadioBut(choices[i], scale, this);
        // Ids equal the button's position, so Value returns the index of the checked choice, or -1
        // when none is checked.
        group_->addButton(button, i);
        buttons_.push_back(button);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    // idClicked fires only on clicks, so SetValue does not emit valueChanged.
    connect(group_, &QButtonGroup::idClicked, this, &ChoiceRow::valueChanged);
}

int ChoiceRow::Value() const {
    return group_->checkedId();
}

void ChoiceRow::SetValue(int value) {
    // An exclusive group will not uncheck its checked button, so exclusivity is lifted while the
    // loop runs; a value outside 0 ... Count()-1 then leaves every button unchecked, and Value
    // returns -1.
    group_->setExclusive(false);
    for (int i = 0; i < Count(); ++i) buttons_[i]->setChecked(i == value);
    group_->setExclusive(true);
}

ChoiceRow* MakeOffOnRow(const QString& name, int scale, QWidget* parent) {
    // Off is index 0 and On is index 1; the Viewer and Wi-Fi pages rely on this when they treat a
    // row's value as a flag.
    return new ChoiceRow(name, {SettingText("off", 0), SettingText("on", 0)}, scale, parent);
}

ValueSlider::ValueSlider(const QString& name, int minimum, int maximum,
                         std::function<QString(int)> labelFor, int scale, QWidget* parent)
    : QWidget(parent),
      slider_(new QSlider(Qt::Horizontal, this)),
      label_(new QLabel(this)),
      labelFor_(std::move(labelFor)) {
    slider_->setRange(minimum, maximum);
    slider_->setSingleStep(1);
    // A page step of 1 makes Page Up and Page Down move one tick, like the arrow keys.
    slider_->setPageStep(1);
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setTickInterval(1);
    slider_->setAccessibleName(name);
    slider_->setMinimumWidth(180 * scale);
    slider_->setMinimumHeight(24 * scale);
    label_->setMinimumWidth(40 * scale);
    label_->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8 * scale);
    layout->addWidget(slider_, 1);
    layout->addWidget(label_);
    // The label follows the handle while it is dragged and when it is let go.
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        RefreshLabel();
        emit valueChanged(value);
    });
    RefreshLabel();
}

void ValueSlider::SetValue(int value) {
    // QSlider clamps to its range, so 12 on a 0 ... 10 slider shows 10. A changed value also fires
    // valueChanged, which refreshes the label there.
    slider_->setValue(value);
    RefreshLabel();
}

void ValueSlider::RefreshLabel() {
    label_->setText(labelFor_(slider_->value()));
    label_->setAccessibleName(label_->text());
}

ChoiceList::ChoiceList(const QString& name, const QStringList& entries, int scale, QWidget* parent)
    : QComboBox(parent), scale_(scale) {
    addItems(entries);
    setAccessibleName(name);
    setMinimumWidth(180 * scale);
    setFocusPolicy(Qt::StrongFocus);
}

void ChoiceList::SetValue(int value) {
    // An out-of-range value, such as 5 with three entries, shows no entry, and currentIndex then
    // reads -1.
    setCurrentIndex(value >= 0 && value < count() ? value : -1);
}

void ChoiceList::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    QPainter painter(this);
    skin::DrawDropArrow(painter, rect(), isEnabled(), scale_);
}

void ScaledDateEdit::paintEvent(QPaintEvent* event) {
    QDateEdit::paintEvent(event);
    QPainter painter(this);
    skin::DrawDropArrow(painter, rect(), isEnabled(), scale_);
}

void ScaledTimeEdit::paintEvent(QPaintEvent* event) {
    QTimeEdit::paintEvent(event);
    QPainter painter(this);
    skin::DrawSpinArrows(painter, rect(), isEnabled(), scale_);
}

SettingsGroup::SettingsGroup(const QString& title, int scale, QWidget* parent)
    : QFrame(parent), title_(new QLabel(Bulleted(title), this)), scale_(scale) {
    setObjectName(QStringLiteral("settingsGroup"));
    setAccessibleName(title);
    title_->setObjectName(QStringLiteral("groupTitle"));
    title_->setFont(skin::BoldFont());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10 * scale, 6 * scale, 10 * scale, 8 * scale);
    outer->setSpacing(kRowSpacing * scale);
    titleRow_ = new QHBoxLayout;
    titleRow_->setSpacing(8 * scale);
    titleRow_->addWidget(title_);
    titleRow_->addStretch(1);
    outer->addLayout(titleRow_);
    grid_ = new QGridLayout;
    grid_->setContentsMargins(12 * scale, 0, 0, 0);
    grid_->setHorizontalSpacing(12 * scale);
    grid_->setVerticalSpacing(kRowSpacing * scale);
    grid_->setColumnStretch(1, 1);
    grid_->setColumnMinimumWidth(0, kLabelColumnWidth * scale);
    outer->addLayout(grid_);
}

// The result never falls below the default label width, so a group with only short labels keeps
// the standard column.
int SettingsGroup::LabelColumnWidth() const {
    int widest = kLabelColumnWidth * scale_;
    for (int i = 0; i < grid_->count(); ++i) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid_->getItemPosition(i, &row, &column, &rows, &columns);
        QWidget* label = grid_->itemAt(i)->widget();
        // Only items that sit in column 0 and span one column count as labels, so rows added by
        // AddWide and texts in column 1 are skipped; hidden labels take no room.
        if (column != 0 || columns != 1 || !label || label->isHidden()) continue;
        widest = std::max({widest, label->sizeHint().width(), label->minimumWidth()});
    }
    return widest;
}

void AlignLabelColumns(const QList<SettingsGroup*>& groups) {
    int widest = 0;
    for (const SettingsGroup* group : groups) widest = std::max(widest, group->LabelColumnWidth());
    // Every group gets the widest column among them, so the controls line up across the groups of
    // a page.
    for (SettingsGroup* group : groups) group->grid()->setColumnMinimumWidth(0, widest);
}

QLabel* SettingsGroup::AddRow(const QString& text, QWidget* control, bool bullet) {
    // A control without an accessible name takes the row text, without the bullet.
    if (control->accessibleName().isEmpty()) control->setAccessibleName(text);
    return AddRow(new QLabel(bullet ? Bulleted(text) : text, this), control);
}

QLabel* SettingsGroup::AddRow(QLabel* label, QWidget* control) {
    label->setParent(this);
    // The minimum width keeps the grid from squeezing the label below its text.
    label->setMinimumWidth(label->sizeHint().width());
    label->setBuddy(control);
    // rowCount gives the next free row, so rows stack in the order they are added.
    int row = grid_->rowCount();
    grid_->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid_->addWidget(control, row, 1);
    return label;
}

void SettingsGroup::AddWide(QWidget* widget) {
    grid_->addWidget(widget, grid_->rowCount(), 0, 1, 2);
}

}  // namespace kx
