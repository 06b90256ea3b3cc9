#include "ui/player/panel/FrameOutput.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPrinter>
#include <cstring>

#include "player/VideoChannel.h"

namespace kx {
namespace {

constexpr int kStampOffset = 6;
// The stamp's height: 9 / 72 of an inch (a 9-point line) at the printer's resolution.
constexpr int kStampPoints = 9;
constexpr int kStampDivisor = 72;

}  // namespace

QImage ChannelPicture(VideoChannel& channel) {
    std::optional<BgrImage> image = channel.GetImage();
    if (!image || !image->data) return {};
    // GetImage's buffer is reused by the next conversion: copy the rows out at once.
    QImage picture(image->width, image->height, QImage::Format_BGR888);
    if (picture.isNull()) return {};
    const int rowBytes = image->width * 3;
    for (int y = 0; y < image->height; ++y)
        std::memcpy(picture.scanLine(y), image->data + static_cast<std::size_t>(y) * rowBytes,
                    static_cast<std::size_t>(rowBytes));
    return picture.convertToFormat(QImage::Format_RGB888);
}

QByteArray CaptureFormatFor(const QString& path) {
    return QFileInfo(path).suffix().compare(QStringLiteral("bmp"), Qt::CaseInsensitive) == 0
               ? QByteArrayLiteral("BMP")
               : QByteArrayLiteral("JPEG");
}

bool SaveCapture(const QImage& picture, const QString& path, QString* error) {
    QImageWriter writer(path, CaptureFormatFor(path));
    if (writer.write(picture)) return true;
    if (error) *error = writer.errorString();
    return false;
}

std::optional<QString> PrintStamp(const QString& fileName, int positionSeconds) {
    if (fileName.size() < 15) return std::nullopt;
    const QDate date = QDate::fromString(fileName.left(8), QStringLiteral("yyyyMMdd"));
    const QTime time = QTime::fromString(fileName.mid(9, 6), QStringLiteral("HHmmss"));
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    // Wall-clock arithmetic without a time zone: the name's time is local and stays so.
    const QDateTime start(date, time, Qt::UTC);
    return start.addSecs(positionSeconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool PrintPicture(QPrinter& printer, const QImage& picture, const QString& stamp) {
    if (picture.isNull()) return false;
    printer.setDocName(QStringLiteral("OndrixImage"));
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double pageWidth = printer.width();
    const double pageHeight = printer.height();
    const double w = picture.width();
    const double h = picture.height();
    // Isotropic: the picture keeps its proportions, fills the page one way and is centred.
    const double factor = std::min(pageWidth / w, pageHeight / h);
    painter.translate(pageWidth / 2, pageHeight / 2);
    painter.scale(factor, factor);
    painter.translate(-w / 2, -h / 2);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPointF(0, 0), picture);
    // The stamp sits just below the picture's lower left corner. Its size is kept in printer
    // units, so a small picture does not blow it up beyond the page.
    const QPointF corner = painter.transform().map(QPointF(kStampOffset, h + kStampOffset));
    painter.resetTransform();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setWeight(QFont::Normal);
    const int pixels = kStampPoints * printer.logicalDpiY() / kStampDivisor;
    font.setPixelSize(std::max(1, pixels));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QRectF line(corner, QSizeF(pageWidth - corner.x(), pixels * 2));
    painter.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, stamp);
    return painter.end();
}

}  // namespace kx
