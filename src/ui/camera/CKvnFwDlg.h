#pragma once
// The base of a settings frame: a dialog that loads a card's settings into its pages and says
// whether it may close.
#include <QDialog>

namespace kx {

class CKvnFwDlg : public QDialog {
    Q_OBJECT
  public:
    using QDialog::QDialog;

    // Reads the settings file into the record and fills the pages.
    virtual bool Load();
    // Whether the window may close now.
    virtual bool CanClose();
};

}  // namespace kx
