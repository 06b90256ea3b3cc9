#pragma once
// The object the map page sees as "external": the page reads its settings from it and raises
// its events through its methods, which post 0x46C to the panel that attached.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <array>

namespace kx {

// wParam of the map page event (0x46C).
enum class MapEventCode : int { Loaded = 0, Changed = 1, MarkerDoubleClicked = 2 };

// What a double-click on a car reports: its pixel position and the corners of the icon's
// square as coordinates. lParam of the event points to it.
struct MarkDBClickData {
    int x = 0;
    int y = 0;
    std::array<double, 4> corners{};  // south-west lat, lng, north-east lat, lng
};

class MapPageHost : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString tileUrl MEMBER tileUrl_ CONSTANT)
    Q_PROPERTY(QString attribution MEMBER attribution_ CONSTANT)
    Q_PROPERTY(QStringList carIcons MEMBER carIcons_ CONSTANT)
    Q_PROPERTY(QStringList zoneIcons MEMBER zoneIcons_ CONSTANT)
  public:
    // Icons are drawn at scale, as PNG data URLs the page shows 30 x 30.
    MapPageHost(const QString& tileUrl, int scale, QObject* parent);

    void SetReceiver(QObject* receiver) { receiver_ = receiver; }
    QObject* receiver() const { return receiver_.data(); }
    const MarkDBClickData& lastDoubleClick() const { return click_; }

    Q_INVOKABLE void LoadComplete();
    Q_INVOKABLE void Changed();
    Q_INVOKABLE void MarkDBClick(int x, int y, double swLat, double swLng, double neLat,
                                 double neLng);

  signals:
    // Every event, also before a receiver is attached (the view reacts to the load).
    void pageEvent(int code);

  private:
    void Raise(MapEventCode code, std::intptr_t lParam);

    QString tileUrl_;
    QString attribution_;
    QStringList carIcons_;
    QStringList zoneIcons_;
    QPointer<QObject> receiver_;
    MarkDBClickData click_;
};

}  // namespace kx
