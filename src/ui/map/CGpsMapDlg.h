#pragma once
// The GPS map panel: hosts the map page, moves the car marker with its speed label along the
// route, hides the map for parking recordings, and shows a loading animation or a status text
// ("map_not_connected", "map_parking_mode") instead of the map when needed.
#include <QBasicTimer>
#include <QWidget>
#include <mutex>

#include "sensors/MapSample.h"
#include "ui/map/MapPageOptions.h"

namespace kx {

class CMapBut;
class CMapView;
class MapReachability;

// Bits of Update's answer (also the "set" bits of the page's setplay).
inline constexpr int kMarkerMoved = 1;
inline constexpr int kMarkerSpeedText = 2;
inline constexpr int kMarkerIcon = 8;
inline constexpr int kMarkerAll = 15;

class CGpsMapDlg : public QWidget {
    Q_OBJECT
  public:
    // mainView receives the button bar's 0x465.
    CGpsMapDlg(const MapPageOptions& options, QObject* mainView, QWidget* parent);
    ~CGpsMapDlg() override;

    // One sample during playback; answers the bits that changed (1 position, 2 speed text,
    // 15 when the marker appears).
    int Update(const MapSample& sample);
    // Forgets the marker and hides the car on the page (playback cleared).
    void Reset();
    // A recording starts; flag tells whether it is a parking one.
    void Parking(bool flag);
    // The button bar's state when the main view leaves the map full view by itself.
    void SetFullViewButton(bool full);

    struct Marker {
        int state = -1;  // -1 none yet, 0 shown
        double latitude = 0;
        double longitude = 0;
        QString speedText;
    };
    Marker marker() const;
    int loadingFrame() const { return loadingFrame_; }
    bool notReady() const { return notReady_; }
    bool parkingShown() const { return parkingShown_; }
    const QString& statusText() const { return status_; }
    bool timerActive() const { return timer_.isActive(); }
    int timerInterval() const { return timerInterval_; }
    // Null while the map is turned off in the settings.
    CMapView* mapView() const { return view_; }
    CMapBut* mapButton() const { return button_; }
    // The centred square of the loading animation.
    QRect AnimationRect() const;

  protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void StartTimer(int intervalMs);
    void StopTimer();
    void OnPageLoaded();
    void OnLoadingTick();
    void DrawMarker();
    void SetStatus(const char* key);

    MapPageOptions options_;
    mutable std::mutex lock_;  // the marker fields
    CMapView* view_ = nullptr;
    CMapBut* button_ = nullptr;
    MapReachability* probe_ = nullptr;
    QBasicTimer timer_;  // the map page timer (1237): loading frames, then the car's redraw
    int timerInterval_ = 0;
    int loadingFrame_ = 1;
    bool notReady_ = true;
    bool parkingShown_ = false;
    QString status_;
    Marker marker_;
};

}  // namespace kx
