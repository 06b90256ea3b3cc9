/*
 * Supplies the real panel dialogs as three lambdas: a save-file dialog for captures, a print setup
 * dialog and a skinned warning box. Each one builds its dialog on the stack, runs it modally and
 * reduces the outcome to the plain value its PanelDialogs field promises.
 */
#include "ui/player/panel/PanelDialogs.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "ui/skin/CMsgBox.h"

namespace kx {

PanelDialogs StandardPanelDialogs() {
    PanelDialogs dialogs;
    dialogs.saveFile = [](QWidget* parent, const QString& proposal) {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters({QStringLiteral("JPEG (*.jpg)"), QStringLiteral("BMP (*.bmp)")});
        dialog.setDefaultSuffix(QStringLiteral("jpg"));
        dialog.selectFile(proposal);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        // A cancelled dialog, or an accepted one with no selected file, gives an empty path, which
        // callers read as cancel.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().front();
    };
    dialogs.print = [](QWidget* parent, QPrinter& printer) {
        QPrintDialog dialog(&printer, parent);
        // Only whole-document printing is offered; selection, page range and current page are
        // switched off.
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        return dialog.exec() == QDialog::Accepted;
    };
    dialogs.warn = [](QWidget* parent, const QString& text) {
        KvnMessageBox(text, kMsgBoxExclamation, parent);
    };
    return dialogs;
}

}  // namespace kx
