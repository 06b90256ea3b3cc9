/*
 * Builds the Sensitivity page: two groups of three axis sliders (normal and parking G-sensor) on 0
 * ... 10, and a parking motion slider on 0 ... 5, each reading Off at 0. The record hooks copy the
 * seven values one to one between the sliders and the record fields. Each group has an advanced
 * button that first asks playback to stop, then emits advancedRequested with the slider values
 * scaled up by kSensitivityStep. The dialog's result comes back through ApplyAdvancedResult, which
 * scales the values down again.
 */
#include "ui/camera/CSetSenseDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "base/LanguageTable.h"
#include "platform/Msg.h"
#include "platform/qt/PostMsg.h"
#include "ui/PlayRequestEvent.h"
#include "ui/camera/SettingsControls.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinIndex.h"

namespace kx {

namespace {

// Slider label text: 0 reads as the localized Off and any other value as its number, so 7 shows
// "7".
QString ValueOrOff(int value) {
    return value == 0 ? SettingText("off", kSectionLabel) : QString::number(value);
}

// The "less" and "more" texts under the ends of a group's sliders.
QWidget* EndTexts(const char* left, const char* right, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* less = new QLabel(SettingText(left, kSectionTooltip), row);
    auto* more = new QLabel(SettingText(right, kSectionTooltip), row);
    less->setObjectName(QStringLiteral("hint"));
    more->setObjectName(QStringLiteral("hint"));
    layout->addWidget(less);
    layout->addStretch(1);
    layout->addWidget(more);
    // 48 is the 40 of ValueSlider's value label plus its 8 of spacing, so the "more" text ends
    // under the slider's right end rather than under the value label.
    layout->addSpacing(48 * skin::SkinScale());
    return row;
}

constexpr const char* kAxisKeys[3] = {"axis_x", "axis_y", "axis_z"};
constexpr int kAxisIconGap = 6;  // times the scale: between the axis picture and its name

// An axis row's label: the axis picture, then the axis's name.
class AxisLabel : public QLabel {
  public:
    // The indent moves the text right by the icon's width plus the gap, leaving room for the icon
    // that paintEvent draws; an icon 16 wide at scale 2 gives an indent of 16 + 12 = 28.
    AxisLabel(const QString& text, const QImage& icon, int scale) : QLabel(text), icon_(icon) {
        setIndent(icon_.width() + kAxisIconGap * scale);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        QPainter painter(this);
        // The icon is drawn after the base paint, at the left edge and centred vertically: a label
        // 30 high with a 16-high icon puts it at y 7.
        painter.drawImage(QPoint(0, (height() - icon_.height()) / 2), icon_);
    }

  private:
    QImage icon_;
};

}  // namespace

CSetSenseDlg::CSetSenseDlg(const ModelDescriptor& model, QObject* owner, int scale, QWidget* parent)
    : CKvnSetDlg(model, scale, parent), owner_(owner) {
    setAccessibleName(QStringLiteral("CSetSenseDlg"));
    const char* titles[2] = {"SENSITIVITY_SETTING_NORMAL_G_SENSOR",
                             "SENSITIVITY_SETTING_PARKING_G_SENSOR"};
    for (int group = 0; group < 2; ++group) {
        QString title = SettingText(titles[group], kSectionLabel);
        auto* box = new SettingsGroup(title, scale_, body());
        advanced_[group] = new CKvnTextBut(box);
        advanced_[group]->SetText(SettingText("advanced_set", kSectionTooltip));
        advanced_[group]->hide();
        box->titleRow()->addWidget(advanced_[group]);
        // group is captured by value, so each button reports its own group index.
        connect(advanced_[group], &QAbstractButton::clicked, this,
                [this, group] { RequestAdvanced(group); });
        // The first group fills normal_ and the second parking_; RequestAdvanced and
        // ApplyAdvancedResult pick the same arrays by group.
        auto& sliders = group == 0 ? normal_ : parking_;
        for (int axis = 0; axis < 3; ++axis) {
            const QString axisName = SettingText(kAxisKeys[axis], kSectionTooltip);
            // Each slider's accessible name joins the group title and the axis, so the same axis
            // in the normal and parking groups reads differently.
            const QString name = QStringLiteral("%1, %2").arg(title, axisName);
            sliders[axis] = new ValueSlider(name, 0, 10, ValueOrOff, scale_, box);
            sliders[axis]->setAccessibleName(name);
            // The axis picture in the pen colour of the G-sensor graph stands where other rows
            // have their bullet.
            QImage icon =
                skin::StripImage(skin::Strip::Legend, scale_).Cell(skin::kLegendAxis1 + axis);
            box->AddRow(new AxisLabel(axisName, icon, scale_), sliders[axis]);
        }
        // Column 1 puts the end texts under the sliders rather than the axis labels, in a new row
        // after the three axes.
        box->grid()->addWidget(EndTexts("less_sensitive", "more_sensitive", box),
                               box->grid()->rowCount(), 1);
        column()->addWidget(box);
    }
    QString motionTitle = SettingText("CLOUD_SETTING_ALARM_PARKING", kSectionLabel);
    auto* box = new SettingsGroup(motionTitle, scale_, body());
    motion_ = new ValueSlider(motionTitle, 0, 5, ValueOrOff, scale_, box);
    // The motion row has no label text and no bullet; the group title names it.
    box->AddRow(QString(), motion_, false);
    box->grid()->addWidget(EndTexts("less_sensitive", "more_sensitive", box),
                           box->grid()->rowCount(), 1);
    column()->addWidget(box);
    FinishLayout();
}

void CSetSenseDlg::SetAdvancedAvailable(bool available) {
    // The buttons stay hidden while the model's card field is empty, whatever available says.
    for (CKvnTextBut* button : advanced_) button->setVisible(available && !model_.card.empty());
}

void CSetSenseDlg::RequestAdvanced(int group) {
    // Playback stops before the advanced dialog plays its own recording: the request is
    // handled before the dialog opens.
    SendPlayRequest(owner_, PlayRequest::Close(true));
    const auto& sliders = group == kSensitivityGroupNormal ? normal_ : parking_;
    std::array<int, 3> values{};
    // A slider at 3 gives 30 on the dialog's 0 ... 100 scale.
    for (int axis = 0; axis < 3; ++axis) values[axis] = sliders[axis]->Value() * kSensitivityStep;
    emit advancedRequested(group, values, kSensitivityStep);
}

void CSetSenseDlg::ApplyAdvancedResult(int group, const std::array<int, 3>& values) {
    auto& sliders = group == kSensitivityGroupNormal ? normal_ : parking_;
    // Integer division drops the remainder: 35 comes back as 3, and 100 as 10.
    for (int axis = 0; axis < 3; ++axis) sliders[axis]->SetValue(values[axis] / kSensitivityStep);
}

void CSetSenseDlg::RecordToControls(const CameraConfig& record) {
    normal_[0]->SetValue(record.NORMALSENSOR1);
    normal_[1]->SetValue(record.NORMALSENSOR2);
    normal_[2]->SetValue(record.NORMALSENSOR3);
    parking_[0]->SetValue(record.PARKINGSENSOR1);
    parking_[1]->SetValue(record.PARKINGSENSOR2);
    parking_[2]->SetValue(record.PARKINGSENSOR3);
    motion_->SetValue(record.MOTIONSENSOR);
}

bool CSetSenseDlg::ControlsEqualRecord(const CameraConfig& record) const {
    return normal_[0]->Value() == record.NORMALSENSOR1 &&
           normal_[1]->Value() == record.NORMALSENSOR2 &&
           normal_[2]->Value() == record.NORMALSENSOR3 &&
           parking_[0]->Value() == record.PARKINGSENSOR1 &&
           parking_[1]->Value() == record.PARKINGSENSOR2 &&
           parking_[2]->Value() == record.PARKINGSENSOR3 && motion_->Value() == record.MOTIONSENSOR;
}

void CSetSenseDlg::ControlsToRecord(CameraConfig& record) const {
    // The slider ranges built here (0 ... 10 and 0 ... 5) fit in a byte.
    auto byte = [](ValueSlider* slider) { return static_cast<std::uint8_t>(slider->Value()); };
    record.NORMALSENSOR1 = byte(normal_[0]);
    record.NORMALSENSOR2 = byte(normal_[1]);
    record.NORMALSENSOR3 = byte(normal_[2]);
    record.PARKINGSENSOR1 = byte(parking_[0]);
    record.PARKINGSENSOR2 = byte(parking_[1]);
    record.PARKINGSENSOR3 = byte(parking_[2]);
    record.MOTIONSENSOR = byte(motion_);
}

void CSetSenseDlg::ResetToDefaults() {
    // Only the controls move; the record changes only when the page's values are copied into it.
    const int normal[3] = {2, 3, 3};
    for (int axis = 0; axis < 3; ++axis) {
        normal_[axis]->SetValue(normal[axis]);
        parking_[axis]->SetValue(8);
    }
    motion_->SetValue(2);
}

}  // namespace kx
