#pragma once
// The gallery: every skinned control class in every state it has, and every strip and bitmap,
// rendered to PNG files without showing a window. One JSON line per file on the output:
// {"file":..., "class":..., "state":..., "base":b, "scale":s} (base -1: no strip image).
#include <QString>
#include <QTextStream>

namespace kx::skin {

// Renders into dir at a scale (1 or 2); false when the folder cannot be written.
bool RenderGallery(const QString& dir, int scale, QTextStream& out);

// `KX-TMQ4_Viewer --gallery DIR [--scale 1|2]`: sets up the language and fonts, renders, and
// returns the exit status (0 success, 2 bad arguments, 1 failure).
int GalleryMain(const QStringList& arguments);

// Whether the command line asks for the gallery.
bool IsGalleryCommand(const QStringList& arguments);

}  // namespace kx::skin
