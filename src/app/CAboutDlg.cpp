#include "app/CAboutDlg.h"

#include <QPainter>
#include <QSysInfo>

#include "app/CMainFrame.h"
#include "base/LanguageTable.h"
#include "camera/CameraIdentification.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinPaint.h"

namespace kx {
namespace {

constexpr const char* kLegalLine = "Copyright (C) Korvane. All rights reserved.";
constexpr int kTextLeft = 20;    // times the scale
constexpr int kTextTop = 16;     // times the scale
constexpr int kLineHeight = 20;  // times the scale

}  // namespace

QString AboutVersionLine(const std::string& versionText) {
    return QString::fromStdString(versionText) + QLatin1Char(' ') +
           QSysInfo::buildCpuArchitecture();
}

QString AboutFirmwareLine(const std::filesystem::path& selectedCard,
                          const std::string& versionText) {
    std::optional<CardIdentity> identity;
    if (!selectedCard.empty()) identity = IdentifyCard(selectedCard);
    if (!identity) return QString::fromStdString(versionText) + QStringLiteral(" Unavailable");
    QString line = QString::fromStdString(identity->firmware + "-" + identity->model);
    if (!identity->language.empty())
        line += QStringLiteral("-%1").arg(QLatin1Char(identity->language.front()));
    if (!identity->option.empty())
        line += QStringLiteral("-") + QString::fromStdString(identity->option);
    return line;
}

CAboutDlg::CAboutDlg(const std::filesystem::path& selectedCard, const std::string& versionText,
                     int scale, QWidget* parent)
    : QDialog(parent), scale_(scale) {
    setObjectName(QStringLiteral("CAboutDlg"));
    setAccessibleName(QStringLiteral("CAboutDlg"));
    // The desktop adds the product's name to the title (SetProgramNames).
    setWindowTitle(QString::fromStdString(Text("title_about", kSectionTooltip)));
    setFixedSize(kAboutWidth * scale, kAboutHeight * scale);
    // The lines are painted in the interface font of the display scale, like every panel.
    setFont(skin::DialogFont());
    // The product's name alone on its line (no trailing comma).
    lines_ = {QString::fromLatin1(kMainWindowTitle), AboutVersionLine(versionText),
              AboutFirmwareLine(selectedCard, versionText), QString::fromLatin1(kLegalLine)};
    setAccessibleDescription(lines_.join(QLatin1Char('\n')));

    auto* ok = new CKvnTextBut(this);
    ok->SetText(QString::fromStdString(Text("str_yes", kSectionLabel)));
    QSize size = ok->sizeHint();
    ok->setGeometry(width() - size.width() - 12 * scale, height() - size.height() - 12 * scale,
                    size.width(), size.height());
    connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
}

void CAboutDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.fillRect(rect(), skin::kDialogBackground);
    painter.setPen(skin::kLightText);
    const int s = scale_;
    for (int i = 0; i < lines_.size(); ++i)
        painter.drawText(QRect(kTextLeft * s, (kTextTop + kLineHeight * i) * s,
                               width() - 2 * kTextLeft * s, kLineHeight * s),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines_[i]);
}

}  // namespace kx
