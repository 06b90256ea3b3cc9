#pragma once
// The dialogs and message boxes the player panel shows; tests replace them.
#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace kx {

struct PanelDialogs {
    // The chosen save path for a proposal, empty on cancel.
    std::function<QString(QWidget*, const QString& proposal)> saveFile;
    // Set up the printer; false on cancel.
    std::function<bool(QWidget*, QPrinter&)> print;
    // A warning message box.
    std::function<void(QWidget*, const QString& text)> warn;
};

// The file dialog, the print dialog and the skinned message box.
PanelDialogs StandardPanelDialogs();

}  // namespace kx
