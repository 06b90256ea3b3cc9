#pragma once
// The tool bar under the title: the card button with the selected card's mount root and model
// (it opens the drive menu), the camera settings button, the format button, and a text area
// with the name of the recording being played and, once switched on, the camera temperature.
#include <QWidget>
#include <filesystem>

namespace kx {

class CardDiscovery;
class CKvnMenu;
class CKvnToolBut;

inline constexpr const char* kNoCardText = "NO SDCard";
inline constexpr const char* kUnknownModelText = "NONE";
inline constexpr const char* kCameraModelPrefix = "KX-TMQ";
inline constexpr int kTemperatureNone = -99;  // leaves the temperature text unchanged

// The model shown for a card: its identity's model, or "NONE" when the identity cannot be
// read or is not this camera's.
std::string CardModelText(const std::filesystem::path& root);
bool IsCameraModel(const std::string& model);

class CToolBarDlg : public QWidget {
    Q_OBJECT
  public:
    // view receives the card change (0x46B) and the pause request (0x469 with lParam -2).
    CToolBarDlg(CardDiscovery& cards, QObject* view, int scale, QWidget* parent);

    // Card button text and the settings button's state from the selected card.
    void Refresh();
    // The recording shown in the text area; empty clears it.
    void SetFileName(const QString& name);
    // A temperature of the playing recording; -99 leaves the text as it is.
    void SetTemperature(int celsius);
    // Shows the name and temperature text again (after Alt+T switched the temperature on).
    void RefreshInfo();
    // The text area's content.
    QString InfoText() const;
    const QString& fileName() const { return fileName_; }
    int temperature() const { return temperature_; }

    CKvnToolBut* cardButton() const { return card_; }
    CKvnToolBut* settingsButton() const { return settings_; }
    CKvnToolBut* formatButton() const { return format_; }
    CKvnMenu* driveMenu() const { return menu_; }
    // Opens the drive menu under the card button.
    void ShowDriveMenu();

  signals:
    // The camera settings (after playback was paused) and the formatter are asked for.
    void settingsRequested();
    void formatRequested();

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void SetCardButton(const std::filesystem::path& selected);
    void OnDriveChosen(int index);
    QRect TextArea() const;

    CardDiscovery& cards_;
    QObject* view_;
    int scale_;
    CKvnToolBut* card_;
    CKvnToolBut* settings_;
    CKvnToolBut* format_;
    CKvnMenu* menu_ = nullptr;
    QString fileName_;
    int temperature_ = 0;
};

}  // namespace kx
