#pragma once
// The map page in a web view. The viewer drives the page by calling its functions ("setZoom",
// "clearOvr", "setplay") with JSON-encoded arguments; the page reports back through the
// "external" object of the web channel, which posts 0x46C to the attached panel.
#include <QWebEngineView>
#include <functional>

#include "ui/map/MapPageHost.h"
#include "ui/map/MapPageOptions.h"

class QWebChannel;

namespace kx {

// Where the page lies in the program's resources.
inline const char* const kMapPageUrl = "qrc:/map/map.html";

class CMapView : public QWebEngineView {
    Q_OBJECT
  public:
    CMapView(const MapPageOptions& options, QWidget* parent);
    ~CMapView() override;

    // Starts loading the page from the resources.
    void LoadPage();
    // Remembers panel as the receiver of the page's events. False (and a trace line) when the
    // page or its channel is not there.
    bool Attach(QObject* panel);
    bool attached() const { return attached_; }

    // The page functions. Each returns false (and traces "Failed to call javascript") when the
    // page is not there; a failure inside the page is traced when its answer arrives.
    bool SetZoom(int zoom);
    bool Clear();
    bool SetPlay(double lat, double lng, int icon, const QString& speed, int set);

    MapPageHost& host() { return host_; }

  private:
    bool CallPage(const char* operation, const QString& function, const QString& arguments);
    void OnPageEvent(int code);

    MapPageOptions options_;
    MapPageHost host_;
    QWebChannel* channel_ = nullptr;
    bool attached_ = false;
};

}  // namespace kx
