#pragma once
// Opening what a path names, as the command line, a second start and a drop on the window ask
// for: a folder becomes the record folder, a recording's folder becomes the record folder and
// the recording plays (with its rear partner when the inset picture is on). Anything else is
// refused with a message and changes nothing.
#include <QString>
#include <QStringList>

class QMimeData;

namespace kx {

class CMainView;
class ViewerSettings;

// False (after the message) when the path names neither a folder nor a recording.
bool OpenPathInView(CMainView& view, ViewerSettings& settings, const QString& path);

// The paths of a command line: every argument after the program's name that is no option
// (words beginning with "--", and the name after --language).
QStringList PathArguments(const QStringList& arguments);

// The local file or folder of a drop, empty when it carries none.
QString DroppedPath(const QMimeData& data);

}  // namespace kx
