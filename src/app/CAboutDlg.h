#pragma once
// The About box, 410 s x 142 s: program name, viewer version with the machine's architecture,
// the selected card's camera firmware (or "Unavailable"), a legal line and the OK button.
#include <QDialog>
#include <filesystem>

namespace kx {

inline constexpr int kAboutWidth = 410;   // times the scale
inline constexpr int kAboutHeight = 142;  // times the scale

// "%s x86" of the original, with the architecture this viewer was built for.
QString AboutVersionLine(const std::string& versionText);
// "<firmware>-<model>[-<language letter>][-<option>]" for a card whose identity can be read,
// else "<version> Unavailable".
QString AboutFirmwareLine(const std::filesystem::path& selectedCard,
                          const std::string& versionText);

class CAboutDlg : public QDialog {
    Q_OBJECT
  public:
    CAboutDlg(const std::filesystem::path& selectedCard, const std::string& versionText,
              int scale, QWidget* parent);

    const QStringList& Lines() const { return lines_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QStringList lines_;
    int scale_;
};

}  // namespace kx
