#pragma once
// The button bar over the map's top right corner: one 23 x 23 button that switches the map
// between its panel and the whole main view. Its own background is left unpainted, so only the
// button shows over the map.
#include <QWidget>

namespace kx {

class CKvnImgBut;

class CMapBut : public QWidget {
    Q_OBJECT
  public:
    // view receives 0x465 with wParam 1 on each click.
    CMapBut(QObject* view, int scale, QWidget* parent);

    // True while the map fills the main view (the button then offers to restore it).
    bool fullView() const { return fullView_; }
    // Sets the state without posting (when the main view left the full view by itself).
    void SetFullView(bool full);
    CKvnImgBut* button() const { return button_; }

  private:
    void OnClicked();

    QObject* view_;
    CKvnImgBut* button_;
    bool fullView_ = false;
};

}  // namespace kx
