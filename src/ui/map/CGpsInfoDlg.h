#pragma once
// The GPS information panel: the speed in km/h and the position in degrees, minutes and
// seconds, in two boxes on the panel background. Its texts are also its accessible
// description.
#include <QWidget>

namespace kx {

struct GPS_NODE;

// Bits of what Update refreshes.
inline constexpr int kGpsInfoPosition = 1;
inline constexpr int kGpsInfoSpeed = 2;

class CGpsInfoDlg : public QWidget {
    Q_OBJECT
  public:
    CGpsInfoDlg(int scale, QWidget* parent);

    // Shows a fix's speed (what bit 2) and position (bit 1); without a fix those texts return
    // to their zero forms.
    void Update(const GPS_NODE* sample, int what);

    const QString& speedTitle() const { return speedTitle_; }
    const QString& speedText() const { return speed_; }
    const QString& coordinatesTitle() const { return coordinatesTitle_; }
    const QString& latitudeText() const { return latitude_; }
    const QString& longitudeText() const { return longitude_; }
    double lastSpeed() const { return lastSpeed_; }

    // Where the parts lie (tests and painting share them).
    QRect SpeedBox() const;
    QRect CoordinatesBox() const;
    QRect SpeedValueRect() const;
    QRect LatitudeRect() const;
    QRect LongitudeRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void UpdateDescription();

    int scale_;
    double lastSpeed_ = 0;
    QString speedTitle_;
    QString speed_;
    QString coordinatesTitle_;
    QString latitude_;
    QString longitude_;
};

}  // namespace kx
