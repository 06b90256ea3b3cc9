#pragma once
// The About box, 410 s wide and at least 142 s high: program name, viewer version with the
// machine's architecture, the selected card's camera firmware (or "Unavailable"), a legal line,
// the installed languages and how to choose one, the licence, and the OK button.
#include <QDialog>
#include <filesystem>

namespace kx {

inline constexpr int kAboutWidth = 410;   // times the scale
inline constexpr int kAboutHeight = 142;  // times the scale, the least height

// "%s x86" of the original, with the architecture this viewer was built for.
QString AboutVersionLine(const std::string& versionText);
// "<firmware>-<model>[-<language letter>][-<option>]" for a card whose identity can be read,
// else "<version> Unavailable".
QString AboutFirmwareLine(const std::filesystem::path& selectedCard,
                          const std::string& versionText);
// "Languages: english, japan" of the language files beside the one in use.
QString AboutLanguagesLine();

class CAboutDlg : public QDialog {
    Q_OBJECT
  public:
    CAboutDlg(const std::filesystem::path& selectedCard, const std::string& versionText, int scale,
              QWidget* parent);

    const QStringList& Lines() const { return lines_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Each line's rectangle, word-wrapped to the box's width.
    QList<QRect> LineRects() const;

    QStringList lines_;
    int scale_;
};

}  // namespace kx
