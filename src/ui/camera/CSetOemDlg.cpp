/*
 * Builds the Viewer page: one Off/On row that mirrors the viewer's own inset-picture flag, not the
 * camera record. The record hooks do nothing, so the row keeps the viewer's value across loads.
 * StoreSetting writes the value back to the viewer only when it differs.
 */
#include "ui/camera/CSetOemDlg.h"

#include <QVBoxLayout>

#include "base/LanguageTable.h"
#include "base/ViewerSettings.h"
#include "ui/camera/SettingsControls.h"

namespace kx {

namespace {
constexpr std::string_view kVideoPipKey = "video_pip";
}

CSetOemDlg::CSetOemDlg(const ModelDescriptor& model, ViewerSettings* settings, int scale,
                       QWidget* parent)
    : CKvnSetDlg(model, scale, parent), settings_(settings) {
    setAccessibleName(QStringLiteral("CSetOemDlg"));
    QString name = SettingText("pip_setting", kSectionTooltip);
    auto* group = new SettingsGroup(QStringLiteral("Viewer"), scale_, body());
    pip_ = MakeOffOnRow(name, scale_, group);
    group->AddRow(name, pip_);
    column()->addWidget(group);
    pip_->SetValue(Flag());
    FinishLayout();
}

// Maps the flag onto the row's index: 1 selects On and 0 selects Off, the order in which
// MakeOffOnRow gives its choices.
int CSetOemDlg::Flag() const {
    return settings_ && settings_->videoPip() ? 1 : 0;
}

bool CSetOemDlg::ViewerUnchanged() const {
    return pip_->Value() == Flag();
}

void CSetOemDlg::StoreSetting() {
    if (!settings_ || ViewerUnchanged()) return;
    int value = pip_->Value() == 1 ? 1 : 0;
    settings_->SetVideoPip(value == 1);
    settings_->WriteInt(kVideoPipKey, value);
}

void CSetOemDlg::ResetToDefaults() {
    pip_->SetValue(1);
}

}  // namespace kx
