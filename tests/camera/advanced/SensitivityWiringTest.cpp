// The Sensitivity page's "advanced_set" buttons open the advanced dialog on the record folder,
// and its result comes back to the page divided by the step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <functional>

#include "base/LanguageTable.h"
#include "camera/CameraCard.h"
#include "camera/advanced/SenFixture.h"
#include "camera/dialogs/SettingsDialogFixture.h"
#include "ui/camera/CSetSenseDlg.h"
#include "ui/camera/SettingsControls.h"
#include "ui/camera/sensitivity/CSetSenDlg.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnChkBut.h"
#include "ui/skin/CKvnListCtrl.h"
#include "ui/skin/CKvnSenSld.h"

namespace kx::test {
namespace {

// Works the advanced dialog once it runs modally; closes whatever runs if it is not there.
void WhenAdvancedOpens(const std::function<void(CSetSenDlg&)>& work) {
    QTimer::singleShot(0, [work] {
        auto* advanced = qobject_cast<CSetSenDlg*>(QApplication::activeModalWidget());
        if (!advanced) {
            ADD_FAILURE() << "the advanced dialog did not open";
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
            return;
        }
        work(*advanced);
        if (advanced->isVisible()) advanced->reject();
    });
}

TEST_F(SettingsDialogTest, AdvancedButtonsRunTheSensitivityDialog) {
    SenFolder recordings;
    WriteFileBytes(recordings.path() / "20240102_030405_NF.mp4", "listed only");
    settings_.SetRecordFolder(recordings.path());
    ASSERT_TRUE(Open(FullSettingsText()));
    frame().SelectTab(kTabSensitivity);
    CSetSenseDlg* sense = frame().sensitivityPage();
    ASSERT_TRUE(sense->advancedButton(kSensitivityGroupNormal)->isVisibleTo(sense));
    const std::array<int, 3> normal = {sense->normalSlider(0)->Value(),
                                       sense->normalSlider(1)->Value(),
                                       sense->normalSlider(2)->Value()};
    ASSERT_EQ(normal, (std::array<int, 3>{5, 6, 7}));

    // The page's values times 10 come in; the third axis moved to handle row 27 goes back as 5.
    WhenAdvancedOpens([&](CSetSenDlg& advanced) {
        EXPECT_EQ(advanced.groupTitle().text(),
                  SettingText("g_sensor_sensitivity_in_normal_mode", kSectionTooltip));
        EXPECT_EQ(advanced.names(), (std::vector<std::string>{"20240102_030405_NF"}));
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(advanced.numberField(axis).text(), QString::number(normal[axis]));
        EXPECT_EQ(advanced.slider(2).HandleRow(), 35);
        // The viewer's fixed language mode.
        EXPECT_FALSE(advanced.filterBox(kSenFilterManual).isVisibleTo(&advanced));
        for (int i = 0; i < 8; ++i) QTest::keyClick(&advanced.slider(2), Qt::Key_Up);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(advanced.numberField(2).text(), QStringLiteral("5"));
        QTest::mouseClick(&advanced.saveButton(), Qt::LeftButton);
    });
    sense->advancedButton(kSensitivityGroupNormal)->click();
    EXPECT_EQ(sense->normalSlider(0)->Value(), 5);
    EXPECT_EQ(sense->normalSlider(1)->Value(), 6);
    EXPECT_EQ(sense->normalSlider(2)->Value(), 5);

    // Without a record folder of the viewer the card's is listed; Quit changes nothing.
    settings_.SetRecordFolder({});
    const int parking = sense->parkingSlider(0)->Value();
    WhenAdvancedOpens([&](CSetSenDlg& advanced) {
        EXPECT_EQ(advanced.groupTitle().text(),
                  SettingText("g_sensor_sensitivity_in_parking_mode", kSectionTooltip));
        EXPECT_EQ(advanced.folderText().accessibleName().toStdString(),
                  (card_.root() / "KX-TMQ4" / "Record").string());
        QTest::keyClick(&advanced.slider(0), Qt::Key_Down);
        QTest::mouseClick(&advanced.quitButton(), Qt::LeftButton);
    });
    sense->advancedButton(kSensitivityGroupParking)->click();
    EXPECT_EQ(sense->parkingSlider(0)->Value(), parking);
}

}  // namespace
}  // namespace kx::test
