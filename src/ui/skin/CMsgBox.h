#pragma once
// The viewer's message box. Title: the program name. The text is word-wrapped in 320 s; the
// client area is max(text width, 320 s) + 32 s + 36 wide and max(text height, 32 s) + 28 s + 36
// high; a 32 s icon at (12, 12) and the text beside it. Style 32 asks a question with
// "string_yes" (OK) and "string_no" (Cancel); 16 error, 48 exclamation and 64 (or any other)
// information have one button "str_yes". Returns 1 for OK and 2 for Cancel; Escape and closing
// the box count as Cancel.
#include <QDialog>
#include <vector>

class QLabel;

namespace kx {

class CKvnTextBut;

inline constexpr int kMsgBoxQuestion = 32;
inline constexpr int kMsgBoxError = 16;
inline constexpr int kMsgBoxExclamation = 48;
inline constexpr int kMsgBoxInformation = 64;
inline constexpr int kMsgBoxOk = 1;
inline constexpr int kMsgBoxCancel = 2;

class CMsgBox : public QDialog {
    Q_OBJECT
  public:
    CMsgBox(const QString& text, int style, QWidget* parent = nullptr);

    int Style() const { return style_; }
    const QString& Text() const { return text_; }
    const std::vector<CKvnTextBut*>& Buttons() const { return buttons_; }
    // Runs the box modally: 1 (OK) or 2 (Cancel).
    int Run();

    void reject() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void DrawIcon(QPainter& painter, const QRect& r) const;

    QString text_;
    int style_;
    int scale_;
    QRect iconRect_;
    QLabel* label_ = nullptr;
    std::vector<CKvnTextBut*> buttons_;
};

// The message-box function: shows text with a style, returns the button pressed.
int KvnMessageBox(const QString& text, int style, QWidget* parent = nullptr);

}  // namespace kx
