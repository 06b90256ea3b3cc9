#pragma once
// The format dialog: a list of the removable devices the formatter offers, the free space of
// the chosen one, a confirmation that names what will be erased, then the FAT32 format on a
// worker thread while the dialog shows busy, the result, the card rescan and the card-change
// message to the main view.
#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "format/BlockDevice.h"
#include "format/FormatTargets.h"

class QComboBox;
class QLabel;
class QProgressBar;

namespace kx {

class CardDiscovery;
class CKvnTextBut;
class ViewerSettings;

// What the dialog asks of the machine and the desktop; tests replace them.
struct FmtDlgHooks {
    // The message box (text, style of CMsgBox); the default is KvnMessageBox.
    std::function<int(QWidget* parent, const QString& text, int style)> message;
    // The device list; the default is the formatter's active list (KX_FORMAT_DEVICES or the
    // machine's devices).
    std::function<std::optional<format::DeviceCatalog>(std::string& why)> loadCatalog;
    // The device to write for an entry; the default opens it directly or through UDisks2.
    std::function<std::unique_ptr<format::BlockDevice>(const format::DeviceDescription&)>
        makeDevice;
    // The program's folder, protected from formatting; empty: the running program's.
    std::filesystem::path programFolder;
};

class CFmtDlg : public QDialog {
    Q_OBJECT
  public:
    // view receives the card change (0x46B) after a format.
    CFmtDlg(CardDiscovery& cards, ViewerSettings& settings, QObject* view, int scale,
            QWidget* parent, FmtDlgHooks hooks = {});

    int Run() { return exec(); }

    const std::vector<format::DeviceDescription>& devices() const { return devices_; }
    QComboBox* driveCombo() const { return combo_; }
    QLabel* freeSpaceLabel() const { return freeSpace_; }
    CKvnTextBut* okButton() const { return ok_; }
    CKvnTextBut* cancelButton() const { return cancel_; }
    // The confirmation asked for the selected device.
    QString ConfirmationText() const;
    // Whether the last OK ran the formatter, and its result.
    bool formatRan() const { return formatRan_; }
    bool formatOk() const { return formatOk_; }

    void OnOk();
    // Closing is refused while the dialog is busy (disabled): the work still uses it.
    void reject() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void BuildControls();
    void PlaceControls();
    void ShowFreeSpace();
    int Message(const QString& text, int style);
    void RescanCards(const format::DeviceDescription& formatted);

    CardDiscovery& cards_;
    ViewerSettings& settings_;
    QObject* view_;
    int scale_;
    FmtDlgHooks hooks_;
    std::vector<format::DeviceDescription> devices_;
    bool formatRan_ = false;
    bool formatOk_ = false;

    QLabel* driveCaption_ = nullptr;
    QComboBox* combo_ = nullptr;
    QLabel* freeSpace_ = nullptr;
    QLabel* fileSystem_ = nullptr;
    QLabel* notice_ = nullptr;  // shown when no card was found
    CKvnTextBut* ok_ = nullptr;
    CKvnTextBut* cancel_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

}  // namespace kx
