#pragma once
// A camera card made by the test, the settings dialog opened on it as the tool bar opens it,
// and the messages the user would have been shown.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/ViewerSettings.h"
#include "camera/CameraCard.h"
#include "support/TempDir.h"
#include "ui/camera/CSetDevDlg.h"
#include "ui/camera/CSetFwDlg.h"

namespace kx::test {

struct ShownMessage {
    QString text;
    int style;
};

// config.ini with plain values: defaults of the Basic page's time and lists, so that only what
// a test changes shows up.
std::string PlainSettingsText();

class SettingsDialogTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the card's files and runs the dialog's identification; false when it refused.
    bool Open(const std::string& settings,
              const std::string& version = VersionText("VO KX-TMQ4", "1.002"));
    // A new dialog on the card's files as they are.
    bool Reopen();
    CSetDevDlg& dialog() { return *dialog_; }
    CSetFwDlg& frame() { return *dialog_->frame(); }
    // Presses Save and lets the queued close run.
    void Save();
    // Delivers the posted events (the dialog's queued close).
    static void Settle();
    bool DialogOpen() const { return dialog_->isVisible(); }
    // The message texts shown so far.
    std::vector<QString> MessageTexts() const;

    TempDir documents_;
    ViewerSettings settings_;
    CameraCard card_;
    std::unique_ptr<CSetDevDlg> dialog_;
    std::vector<ShownMessage> messages_;
};

}  // namespace kx::test
