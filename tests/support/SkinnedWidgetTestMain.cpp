// The skin's tests run in one QApplication on the offscreen platform, with the viewer's
// language file and fonts at scale 1.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt/InterfaceFonts.h"
#include "base/LanguageTable.h"
#include "skin/SkinImages.h"
#include "support/TempDir.h"

int main(int argc, char** argv) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    kx::ViewerLanguage().Select(kx::kViewerLanguage, kx::test::BinDir());
    kx::ViewerFonts().Select(kx::ViewerLanguage().name(), 1);
    kx::skin::SetSkinScale(1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
