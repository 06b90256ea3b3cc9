#pragma once
// Edit field with a character filter and a length limit. Mode 0: Ctrl+C, Ctrl+V and printable
// ASCII; mode 1: also Ctrl+A and Ctrl+X; mode 2: everything but '"', '%' and '\'; mode 3:
// Ctrl+A/C/V/X, letters, digits and # $ ' ( ) + - / : ; \ _. Backspace always passes. Pasted
// text loses the characters the mode refuses and is cut to the limit.
#include <QLineEdit>

namespace kx {

class CKvnEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit CKvnEdit(QWidget* parent = nullptr);

    void SetFilter(int mode);
    int Filter() const { return mode_; }
    // The most characters the field holds (0: no limit).
    void SetLimit(int limit);
    int Limit() const { return limit_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    int mode_ = 0;
    int limit_ = 0;
};

}  // namespace kx
