/*
 * Builds the About box's text once in the constructor, then sizes the dialog around it and paints
 * it itself. The free functions compose the version, firmware and languages lines, and the
 * constructor stores every line in lines_ before anything is measured. LineRects word-wraps each
 * line in the dialog's font and is called twice: once in the constructor to find the fixed height,
 * and again on each paint to place the text. Both calls rely on the same font, width and flags, so
 * the painted text fits the height that was measured.
 */
#include "app/CAboutDlg.h"

#include <QPainter>
#include <QSysInfo>

#include "app/CMainFrame.h"
#include "base/DesktopLanguage.h"
#include "base/LanguageTable.h"
#include "camera/CameraIdentification.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinPaint.h"

namespace kx {
namespace {

constexpr const char* kLegalLine = "Copyright (C) Korvane.";
constexpr int kTextLeft = 20;      // times the scale
constexpr int kTextTop = 16;       // times the scale
constexpr int kLineHeight = 20;    // times the scale
constexpr int kButtonMargin = 12;  // times the scale
// Measuring and drawing share these flags, so a wrapped line gets the same height in LineRects as
// when paintEvent draws it.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

}  // namespace

// The viewer's version text, a space, then the CPU architecture Qt was built for, as QSysInfo
// names it.
QString AboutVersionLine(const std::string& versionText) {
    return QString::fromStdString(versionText) + QLatin1Char(' ') +
           QSysInfo::buildCpuArchitecture();
}

QString AboutFirmwareLine(const std::filesystem::path& selectedCard,
                          const std::string& versionText) {
    std::optional<CardIdentity> identity;
    // An empty path skips identification, so identity stays empty and the line below is used.
    if (!selectedCard.empty()) identity = IdentifyCard(selectedCard);
    // With no card selected, or a card that cannot be identified, the viewer's own version is
    // shown with " Unavailable" after it.
    if (!identity) return QString::fromStdString(versionText) + QStringLiteral(" Unavailable");
    QString line = QString::fromStdString(identity->firmware + "-" + identity->model);
    // Only the first character of the language is kept: firmware "1.2", model "A", language
    // "japan" and no option give "1.2-A-j".
    if (!identity->language.empty())
        line += QStringLiteral("-%1").arg(QLatin1Char(identity->language.front()));
    if (!identity->option.empty())
        line += QStringLiteral("-") + QString::fromStdString(identity->option);
    return line;
}

QString AboutLanguagesLine() {
    // The table's file lies in <program folder>/lng.
    const std::filesystem::path program = ViewerLanguage().filePath().parent_path().parent_path();
    QStringList names;
    for (const std::string& name : InstalledLanguages(program))
        names.append(QString::fromStdString(name));
    // Every "%s" in the translated text is replaced by the names joined with ", ".
    return QString::fromStdString(Text("about_languages", kSectionTooltip))
        .replace(QLatin1String("%s"), names.join(QLatin1String(", ")));
}

CAboutDlg::CAboutDlg(const std::filesystem::path& selectedCard, const std::string& versionText,
                     int scale, QWidget* parent)
    : QDialog(parent), scale_(scale) {
    setObjectName(QStringLiteral("CAboutDlg"));
    setAccessibleName(QStringLiteral("CAboutDlg"));
    // The desktop adds the product's name to the title (SetProgramNames).
    setWindowTitle(QString::fromStdString(Text("title_about", kSectionTooltip)));
    // The lines are painted in the interface font of the display scale, like every panel.
    setFont(skin::DialogFont());
    // The product's name alone on its line (no trailing comma).
    lines_ = {QString::fromLatin1(kMainWindowTitle),
              AboutVersionLine(versionText),
              AboutFirmwareLine(selectedCard, versionText),
              QString::fromLatin1(kLegalLine),
              QString::fromStdString(Text("about_licence", kSectionTooltip)),
              AboutLanguagesLine(),
              QString::fromStdString(Text("about_language_choice", kSectionTooltip))};
    // Screen readers get the same lines the dialog paints, one per line.
    setAccessibleDescription(lines_.join(QLatin1Char('\n')));

    auto* ok = new CKvnTextBut(this);
    ok->SetText(QString::fromStdString(Text("str_yes", kSectionLabel)));
    const QSize size = ok->sizeHint();
    setFixedWidth(kAboutWidth * scale);
    // This must follow setFont and the filling of lines_, because LineRects measures lines_ with
    // the widget's font. The +1 is needed because QRect::bottom() is top + height - 1.
    const int textBottom = LineRects().back().bottom() + 1;
    // The dialog grows past its least height when the wrapped text and the button need more. At
    // scale 1 the seven lines take at least 16 + 7 × 20 = 156, already more than 142 before the
    // button and its two margins are added.
    setFixedHeight(
        std::max(kAboutHeight * scale, textBottom + size.height() + 2 * kButtonMargin * scale));
    // The OK button sits at the bottom-right corner, one margin in from each edge.
    ok->setGeometry(width() - size.width() - kButtonMargin * scale,
                    height() - size.height() - kButtonMargin * scale, size.width(), size.height());
    connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
}

QList<QRect> CAboutDlg::LineRects() const {
    const int s = scale_;
    // The width comes from kAboutWidth rather than width(), so this works in the constructor
    // before setFixedWidth has taken effect. At scale 2 each line is 820 - 80 = 740 wide.
    const int lineWidth = kAboutWidth * s - 2 * kTextLeft * s;
    QList<QRect> rects;
    int top = kTextTop * s;
    for (const QString& line : lines_) {
        const QRect needed =
            fontMetrics().boundingRect(QRect(0, 0, lineWidth, 0), kTextFlags, line);
        // Each line is at least one kLineHeight tall, so short lines keep an even spacing.
        const int height = std::max(kLineHeight * s, needed.height());
        rects.append(QRect(kTextLeft * s, top, lineWidth, height));
        top += height;
    }
    return rects;
}

void CAboutDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.fillRect(rect(), skin::kDialogBackground);
    painter.setPen(skin::kLightText);
    const QList<QRect> rects = LineRects();
    // The rectangles are recomputed on each paint, and rects[i] belongs to lines_[i].
    for (int i = 0; i < lines_.size(); ++i) painter.drawText(rects[i], kTextFlags, lines_[i]);
}

}  // namespace kx
