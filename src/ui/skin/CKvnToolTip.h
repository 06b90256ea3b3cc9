#pragma once
// Single-line tooltip pop-up (window name "CKvnToolTip"): face 0xFAFAFA, a 1-px border, centred
// text; it sizes itself to the text + 8 wide and + 10 high and shows without taking the focus.
#include <QWidget>

namespace kx {

class CKvnToolTip : public QWidget {
    Q_OBJECT
  public:
    explicit CKvnToolTip(QWidget* parent = nullptr);

    // Shows the text with the pop-up's top left at a screen position.
    void Show(int x, int y, const QString& text);
    void Hide() { hide(); }
    const QString& Text() const { return text_; }
    // The size for a text: its width + 8 by its height + 10.
    QSize SizeFor(const QString& text) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
};

}  // namespace kx
