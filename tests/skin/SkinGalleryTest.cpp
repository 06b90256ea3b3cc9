// The viewer's --gallery switch, run as a user would, headless at both scales.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <set>

#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace kx {
namespace {

// The viewer runs once per scale in its own temporary folder, with QT_QPA_PLATFORM=offscreen so no
// display is needed, and each line of its standard output is read as one JSON record of a picture
// it wrote.
TEST(SkinGallery, RendersEveryControlHeadlessAtBothScales) {
    for (int scale : {1, 2}) {
        test::TempDir dir;
        std::string out = (dir / "gallery").string();
        test::ProcessResult result =
            test::RunProcess((test::BinDir() / "KX-TMQ4_Viewer").string(),
                             {"--gallery", out, "--scale", std::to_string(scale)},
                             {{"QT_QPA_PLATFORM", "offscreen"}});
        // A nonzero exit stops this scale's checks at once and prints the viewer's standard error,
        // since neither the records nor the pictures can be relied on then.
        ASSERT_EQ(result.exitCode, 0) << result.err;

        std::set<std::string> classes, files;
        for (const std::string& line : test::OutputLines(result.out)) {
            QJsonObject entry = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
            // A line that is not a JSON object parses to an empty object, so this reports the
            // offending line itself.
            ASSERT_FALSE(entry.isEmpty()) << line;
            EXPECT_EQ(entry.value("scale").toInt(), scale);
            EXPECT_TRUE(entry.value("base").isDouble()) << line;
            std::string file = entry.value("file").toString().toStdString();
            // The file name must follow from the record: class "CKvnImgBut" with state "plain"
            // names "CKvnImgBut-plain.png", and that file must exist in the gallery folder.
            EXPECT_EQ(file, entry.value("class").toString().toStdString() + "-" +
                                entry.value("state").toString().toStdString() + ".png");
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(out) / file)) << file;
            classes.insert(entry.value("class").toString().toStdString());
            files.insert(file);
        }
        // Each listed class needs at least one record; classes beyond this list are not rejected.
        for (const char* name :
             {"CKvnImgBut", "CKvnTextBut", "CKvnTabBut", "CKvnToolBut", "CKvnChkBut", "CDispBut",
              "CKvnMenu", "CKvnListCtrl", "CKvnHeaderCtrl", "CKvnToolTip", "CKvnSenSld", "CKvnEdit",
              "CMsgBox", "Strip", "Bitmap"})
            EXPECT_TRUE(classes.count(name)) << name;
        // Each of these image-button states is its own case of the image-index rule, so each must
        // have its own picture.
        for (const char* state :
             {"plain", "plain-hover", "plain-pressed", "two-state", "two-state-hover",
              "two-state-checked", "two-state-checked-hover", "disabled", "disabled-with-index"})
            EXPECT_TRUE(files.count(std::string("CKvnImgBut-") + state + ".png")) << state;

        // The message boxes are their client areas: 388 x 96 at scale 1 for "OK".
        for (const char* style : {"question", "error", "exclamation", "information"}) {
            QImage box(QString::fromStdString(out + "/CMsgBox-" + style + ".png"));
            EXPECT_EQ(box.size(), scale == 1 ? QSize(388, 96) : QSize(740, 156)) << style;
        }
        QImage logo(QString::fromStdString(out + "/Bitmap-logo.png"));
        // The logo at scale 2 is 472 x 92, not twice 314 x 61.
        EXPECT_EQ(logo.size(), scale == 1 ? QSize(314, 61) : QSize(472, 92));
        QImage busy(QString::fromStdString(out + "/Strip-busy.png"));
        // The busy strip is 1200 x 100 per scale plus a 2-pixel margin that does not scale, e.g.
        // 2402 x 202 at scale 2.
        EXPECT_EQ(busy.size(), QSize(1200 * scale + 2, 100 * scale + 2));
    }
}

// Exit code 2 is expected both for scale 3 and for --gallery with no folder after it.
TEST(SkinGallery, RefusesBadArguments) {
    std::string viewer = (test::BinDir() / "KX-TMQ4_Viewer").string();
    test::TempDir dir;
    EXPECT_EQ(test::RunProcess(viewer, {"--gallery", dir.path().string(), "--scale", "3"},
                               {{"QT_QPA_PLATFORM", "offscreen"}})
                  .exitCode,
              2);
    EXPECT_EQ(test::RunProcess(viewer, {"--gallery"}, {{"QT_QPA_PLATFORM", "offscreen"}}).exitCode,
              2);
}

}  // namespace
}  // namespace kx
