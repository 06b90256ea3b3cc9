#pragma once
// The web engine behind the map: its sandbox and the profile the map page runs in.
#include <QString>

class QWebEngineProfile;

namespace kx {

// Switches the engine's sandbox off when the viewer runs as root, where the engine refuses to
// start with it; a normal user keeps it. Call before the first page is made.
void PrepareWebEngine();

// The map's profile, made once per process: requests name the viewer and its version, and
// tiles stay in a disk cache in the user's cache folder so that a route seen before shows
// offline.
QWebEngineProfile* MapProfile(const QString& versionText);

}  // namespace kx
