/*
 * Skinned modal message box. The constructor measures the wrapped text, fixes the dialog size from
 * it, and places a label beside a painted 32 s icon. It then right-aligns one or two buttons whose
 * clicks end the dialog with kMsgBoxOk or kMsgBoxCancel. Run logs the message and reduces every
 * result to those two codes; KvnMessageBox wraps construction and Run.
 */
#include "ui/skin/CMsgBox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "base/LanguageTable.h"
#include "platform/Trace.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinPaint.h"
#include "ui/skin/SkinRules.h"

namespace kx {

using namespace skin;

inline constexpr const char* kProgramName = "KX-TMQ4_Viewer";
inline constexpr int kMsgBoxMargin = 12;

CMsgBox::CMsgBox(const QString& text, int style, QWidget* parent)
    : QDialog(parent), text_(text), style_(style), scale_(SkinScale()) {
    const int s = scale_;
    setWindowTitle(QString::fromLatin1(kProgramName));
    setAccessibleName(QStringLiteral("CMsgBox"));
    setAccessibleDescription(text_);
    setFont(DialogFont());
    setAutoFillBackground(false);

    // The very tall rectangle leaves the height free, so only the width kMsgBoxTextWidth * s
    // limits the wrapping.
    QRect textBounds = QFontMetrics(font()).boundingRect(QRect(0, 0, kMsgBoxTextWidth * s, 100000),
                                                         Qt::TextWordWrap | Qt::AlignLeft, text_);
    QSize client = MsgBoxClientSize(textBounds.size(), s);
    setFixedSize(client);

    iconRect_ = QRect(kMsgBoxMargin, kMsgBoxMargin, 32 * s, 32 * s);
    label_ = new QLabel(text_, this);
    label_->setFont(font());
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette ink = label_->palette();
    ink.setColor(QPalette::WindowText, kLightText);
    label_->setPalette(ink);
    int textLeft = iconRect_.right() + 1 + kMsgBoxMargin;
    // The label is at least as tall as the icon, so short text is centred beside it.
    int textHeight = std::max(textBounds.height(), 32 * s);
    label_->setGeometry(textLeft, kMsgBoxMargin, client.width() - textLeft - kMsgBoxMargin,
                        textHeight);

    std::vector<std::pair<QString, int>> texts;
    // The question style gets yes (Ok) and no (Cancel); every other style gets one button that
    // returns Ok.
    if (style_ == kMsgBoxQuestion) {
        texts = {{LanguageText("string_yes", kSectionLabel), kMsgBoxOk},
                 {LanguageText("string_no", kSectionLabel), kMsgBoxCancel}};
    } else {
        texts = {{LanguageText("str_yes", kSectionLabel), kMsgBoxOk}};
    }
    // Buttons 98 s x 28 s, right-aligned with 12-px gaps.
    int x = client.width() - kMsgBoxMargin;
    int y = client.height() - kMsgBoxMargin - 28 * s;
    // Buttons are placed right to left; e.g. with s = 1 and width 300, the last button spans
    // 190-288, the gap ends at 178, and the first button spans 80-178.
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
        auto* button = new CKvnTextBut(this);
        button->SetText(it->first);
        x -= 98 * s;
        button->setGeometry(x, y, 98 * s, 28 * s);
        x -= kMsgBoxMargin;
        int result = it->second;
        connect(button, &QAbstractButton::clicked, this, [this, result] { done(result); });
        // Inserting at the front keeps buttons_ in left-to-right order, so front() is the yes or
        // only button, and that button takes the focus.
        buttons_.insert(buttons_.begin(), button);
    }
    buttons_.front()->setFocus();
}

int CMsgBox::Run() {
    // Every message the user is shown has its line in the trace log, on one line.
    QString line = text_;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    Trace("CMsgBox::Run", __LINE__, "the user is shown: %s\n", line.toUtf8().constData());
    int result = exec();
    // Any code other than kMsgBoxOk, a reject included, becomes kMsgBoxCancel.
    return result == kMsgBoxOk ? kMsgBoxOk : kMsgBoxCancel;
}

void CMsgBox::reject() {
    // Escape or closing the window ends the dialog with kMsgBoxCancel rather than QDialog's
    // rejected code.
    done(kMsgBoxCancel);
}

void CMsgBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kPanelBackground);
    painter.setPen(kMenuBorder);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setRenderHint(QPainter::Antialiasing);
    DrawIcon(painter, iconRect_);
}

void CMsgBox::DrawIcon(QPainter& painter, const QRect& r) const {
    // Question, error, exclamation and information marks, drawn at the box's size.
    painter.save();
    painter.translate(r.topLeft());
    // The icon is drawn in 32 x 32 units and scaled to fit r, so at s = 2 each unit is 2 pixels;
    // save and restore keep this transform out of later painting.
    painter.scale(r.width() / 32.0, r.height() / 32.0);
    QColor face;
    QString mark;
    bool triangle = false;
    switch (style_) {
        case kMsgBoxQuestion:
            face = QColor(40, 150, 170);
            mark = QStringLiteral("?");
            break;
        case kMsgBoxError:
            face = QColor(214, 54, 50);
            mark = QStringLiteral("\u00D7");
            break;
        case kMsgBoxExclamation:
            face = QColor(236, 170, 30);
            mark = QStringLiteral("!");
            triangle = true;
            break;
        default:
            face = QColor(54, 128, 214);
            mark = QStringLiteral("i");
            break;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(face);
    if (triangle) {
        QPainterPath path;
        path.moveTo(16, 2.5);
        path.lineTo(30.5, 28.5);
        path.lineTo(1.5, 28.5);
        path.closeSubpath();
        // The thick pen in the face colour rounds the triangle's corners.
        painter.setPen(QPen(face, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    } else {
        painter.drawEllipse(QRectF(1, 1, 30, 30));
    }
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK JP")});
    // The error mark gets a larger pixel size than the other marks.
    font.setPixelSize(style_ == kMsgBoxError ? 26 : 20);
    font.setBold(true);
    painter.setFont(font);
    // The mark is dark on the triangle and white on the discs.
    painter.setPen(triangle ? QColor(30, 24, 10) : QColor(255, 255, 255));
    painter.drawText(triangle ? QRectF(0, 8, 32, 22) : QRectF(0, 0, 32, 31), Qt::AlignCenter, mark);
    painter.restore();
}

int KvnMessageBox(const QString& text, int style, QWidget* parent) {
    CMsgBox box(text, style, parent);
    return box.Run();
}

}  // namespace kx
