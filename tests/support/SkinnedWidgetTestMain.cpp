// Tests of skinned widgets (the skin, file list, timeline and dialogs) run in one QApplication on
// the offscreen platform, with the viewer's language file and fonts at scale 1. The fonts are made
// once per process: KX_SHOT_SCALE=2 makes them at scale 2, for pictures of the panels as a
// scale-2 screen shows them (KX_SHOT_DIR).
#include <gtest/gtest.h>

#include <QApplication>

#include "base/LanguageTable.h"
#include "platform/qt/InterfaceFonts.h"
#include "support/TempDir.h"
#include "ui/skin/SkinImages.h"

int main(int argc, char** argv) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    kx::ViewerLanguage().Select(kx::kViewerLanguage, kx::test::BinDir());
    const int fontScale = qEnvironmentVariableIsSet("KX_SHOT_SCALE") ? 2 : 1;
    kx::ViewerFonts().Select(kx::ViewerLanguage().name(), fontScale);
    kx::skin::SetSkinScale(1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
