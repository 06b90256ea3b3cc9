#pragma once
// Saving and printing the picture a channel shows: the picture as an upright QImage, the file
// format chosen by the extension, the time stamp of a printed picture and the page layout.
#include <QImage>
#include <QString>
#include <optional>

class QPrinter;

namespace kx {

class VideoChannel;

// The channel's current picture (24-bit), null when it has none.
QImage ChannelPicture(VideoChannel& channel);

// "BMP" when the extension is bmp in any letter case, else "JPEG".
QByteArray CaptureFormatFor(const QString& path);

// Writes the picture in the format of its extension; false with the writer's reason.
bool SaveCapture(const QImage& picture, const QString& path, QString* error = nullptr);

// "%Y-%m-%d %H:%M:%S" of the recording's start (date yyyymmdd and time hhmmss from its file
// name: characters 1-8 and 10-15) plus positionSeconds; none for a name that holds no time.
std::optional<QString> PrintStamp(const QString& fileName, int positionSeconds);

// Prints the picture on one page, scaled with its proportions kept and centred, with the stamp
// just below its lower left corner. Document name "OndrixImage". False when the page could not
// be started or ended.
bool PrintPicture(QPrinter& printer, const QImage& picture, const QString& stamp);

}  // namespace kx
