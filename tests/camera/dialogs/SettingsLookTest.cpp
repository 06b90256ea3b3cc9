// What assistive tools and the eye get from the dialog: accessible names, roles and values, and
// every tab rendered at scale 1 and 2 (the PNGs are kept under the build folder to look at).
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <set>

#include "base/LanguageTable.h"
#include "camera/dialogs/SettingsDialogFixture.h"
#include "platform/qt/InterfaceFonts.h"
#include "skin/SkinTestSupport.h"
#include "ui/camera/CSetBasicNDlg.h"
#include "ui/camera/CSetSenseDlg.h"
#include "ui/camera/CSetWifiDlg.h"
#include "ui/camera/SettingsControls.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnChkBut.h"
#include "ui/skin/CKvnEdit.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinPaint.h"

namespace kx::test {
namespace {

QString Text(const char* key, int section) {
    return SettingText(key, section);
}

QAccessibleInterface* Access(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

QString Name(QObject* object) {
    return Access(object)->text(QAccessible::Name);
}

// The text of the label that names a control (the "labelled by" relation).
QString LabelOf(QWidget* control) {
    auto relations = Access(control)->relations(QAccessible::Label);
    return relations.isEmpty() ? QString() : relations.first().first->text(QAccessible::Name);
}

TEST_F(SettingsDialogTest, AccessibleNamesRolesAndValues) {
    ASSERT_TRUE(Open(FullSettingsText()));
    EXPECT_EQ(Name(&dialog()), QStringLiteral("CSetDevDlg"));

    // The tabs by their texts (the tab bar's scroll buttons follow them).
    QAccessibleInterface* tabs = Access(frame().tabBar());
    QStringList tabNames;
    for (int i = 0; i < tabs->childCount(); ++i)
        if (tabs->child(i)->role() == QAccessible::PageTab)
            tabNames << tabs->child(i)->text(QAccessible::Name);
    QStringList expected;
    for (int i = 0; i < kTabCount; ++i) expected << frame().tabBar()->tabText(i);
    EXPECT_EQ(tabNames, expected);

    CSetBasicNDlg* basic = frame().basicPage();
    // A list is labelled by its row's label (on Linux a list's name is its current text).
    EXPECT_EQ(LabelOf(basic->resolutionList()),
              Bulleted(Text("BASIC_SETTING_CONF_IMAGEQUALITY", 0)));
    EXPECT_EQ(LabelOf(basic->zoneList()), Text("w_gmt_timezone", 2));
    EXPECT_EQ(basic->zoneList()->accessibleName(), Text("w_gmt_timezone", 2));
    EXPECT_EQ(Name(basic->timeCheck()), Text("time_set_camera", 0));
    // Off and On grouped under their row's label.
    QAccessibleInterface* night = Access(basic->nightVision());
    EXPECT_EQ(night->text(QAccessible::Name), Text("night_vision", 2));
    QStringList choices;
    for (int i = 0; i < night->childCount(); ++i) {
        EXPECT_EQ(night->child(i)->role(), QAccessible::RadioButton);
        choices << night->child(i)->text(QAccessible::Name);
    }
    EXPECT_EQ(choices, (QStringList{Text("off", 0), Text("on", 0)}));
    EXPECT_TRUE(night->child(1)->state().checked);

    // Sliders report their value.
    QAccessibleInterface* brightness = Access(basic->frontBrightness()->slider());
    EXPECT_EQ(brightness->role(), QAccessible::Slider);
    EXPECT_EQ(brightness->text(QAccessible::Name), Text("brightness_front", 2));
    ASSERT_NE(brightness->valueInterface(), nullptr);
    EXPECT_EQ(brightness->valueInterface()->currentValue().toInt(), 2);

    // The password field tells nothing of the password while it is masked.
    CSetWifiDlg* wifi = frame().wifiPage();
    QAccessibleInterface* password = Access(wifi->passwordField());
    EXPECT_EQ(password->text(QAccessible::Name), Text("password", 0));
    EXPECT_FALSE(password->text(QAccessible::Value).contains(QStringLiteral("secret")));
    EXPECT_EQ(Name(wifi->ssidField()), Text("wifi_auth_ssid_text", 0));

    for (int tab = 0; tab < kTabCount; ++tab) EXPECT_FALSE(Name(frame().page(tab)).isEmpty());
}

// The button that leaves without saving reads as every other dialog's cancel button (it
// discards the changes), in both languages.
TEST_F(SettingsDialogTest, TheButtonThatDiscardsTheChangesReadsCancel) {
    for (const char* language : {"english", "japan"}) {
        SCOPED_TRACE(language);
        ViewerLanguage().Select(language, BinDir());
        ASSERT_TRUE(Open(FullSettingsText()));
        EXPECT_EQ(frame().quitButton()->text(), Text("str_no", kSectionLabel));
        EXPECT_EQ(Name(frame().quitButton()), Text("str_no", kSectionLabel));
    }
    ViewerLanguage().Select(kViewerLanguage, BinDir());
}

// Each G-sensor slider is named by its axis in words, not by a coloured dot alone: the row's
// label reads the axis and the slider's name carries it.
TEST_F(SettingsDialogTest, TheGSensorRowsNameTheirAxes) {
    ASSERT_TRUE(Open(FullSettingsText()));
    CSetSenseDlg* page = frame().sensitivityPage();
    const char* axes[3] = {"axis_x", "axis_y", "axis_z"};
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        for (ValueSlider* slider : {page->normalSlider(axis), page->parkingSlider(axis)}) {
            EXPECT_EQ(LabelOf(slider), Text(axes[axis], kSectionTooltip));
            EXPECT_TRUE(Name(slider->slider()).contains(Text(axes[axis], kSectionTooltip)))
                << Name(slider->slider()).toStdString();
        }
    }
}

// Every group of every page opens with the same kind of title, a bulleted bold label; none
// has a check box in its place.
TEST_F(SettingsDialogTest, EveryGroupIsTitledAlike) {
    ASSERT_TRUE(Open(FullSettingsText()));
    for (int tab = 0; tab < kTabCount; ++tab) {
        frame().SelectTab(tab);
        for (SettingsGroup* group : frame().page(tab)->findChildren<SettingsGroup*>()) {
            SCOPED_TRACE(group->accessibleName().toStdString());
            EXPECT_TRUE(group->titleLabel()->isVisible());
            EXPECT_EQ(group->titleLabel()->text(), Bulleted(group->accessibleName()));
            EXPECT_EQ(group->titleRow()->indexOf(group->titleLabel()), 0);
        }
    }
}

// The controls of a page stand in one column: a row's control starts where the rows of the
// other groups start theirs, at both scales.
TEST_F(SettingsDialogTest, TheControlsOfAPageLineUpAcrossItsGroups) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        DisplayScaleForTest scaled(scale);
        card_.WriteVersion(VersionText("VO KX-TMQ4", "1.002", "sg"));
        card_.WriteSettings(FullSettingsText());
        dialog_ = std::make_unique<CSetDevDlg>(nullptr, card_.root(), &settings_, scale);
        dialog_->show();
        ASSERT_TRUE(dialog_->Identify());
        for (int tab = 0; tab < kTabCount; ++tab) {
            frame().SelectTab(tab);
            CKvnSetDlg* page = frame().page(tab);
            std::set<int> starts;
            for (SettingsGroup* group : page->findChildren<SettingsGroup*>()) {
                QGridLayout* grid = group->grid();
                for (int i = 0; i < grid->count(); ++i) {
                    int row, column, rows, columns;
                    grid->getItemPosition(i, &row, &column, &rows, &columns);
                    QWidget* control = grid->itemAt(i)->widget();
                    if (column != 1 || columns != 1 || !control || !control->isVisible()) continue;
                    starts.insert(control->mapTo(page->body(), QPoint(0, 0)).x());
                }
            }
            EXPECT_LE(starts.size(), 1u) << "tab " << tab << ": " << starts.size() << " columns";
        }
        dialog_.reset();
    }
}

// The pages write in the main window's interface font, in either language (the Japanese
// texts in the face the main window uses for them).
TEST_F(SettingsDialogTest, ThePagesWriteInTheMainWindowsFont) {
    for (const char* language : {"english", "japan"}) {
        SCOPED_TRACE(language);
        ViewerLanguage().Select(language, BinDir());
        ViewerFonts() = InterfaceFonts{};
        ViewerFonts().Select(language, 1);
        ASSERT_TRUE(Open(FullSettingsText()));
        QLabel reference(QStringLiteral("Video"));
        reference.setFont(skin::DialogFont());
        const QFontInfo expected(reference.font());
        for (QLabel* label : frame().basicPage()->findChildren<QLabel*>()) {
            if (label->objectName() == QLatin1String("groupTitle")) continue;  // bold
            label->ensurePolished();
            const QFontInfo shown(label->font());
            EXPECT_EQ(shown.family(), expected.family()) << label->text().toStdString();
            EXPECT_EQ(shown.pixelSize(), expected.pixelSize()) << label->text().toStdString();
        }
    }
    ViewerLanguage().Select(kViewerLanguage, BinDir());
    ViewerFonts() = InterfaceFonts{};
    ViewerFonts().Select(kViewerLanguage, 1);
}

// Each tab at a scale in a language, written as PNG. Every page's content must fit its width.
void GrabTabs(SettingsDialogTest& test, CSetDevDlg& dialog, int scale, const char* language) {
    QDir dir(QString::fromStdString((BinDir() / "grabs" / "settings").string()));
    dir.mkpath(QStringLiteral("."));
    CSetFwDlg& frame = *dialog.frame();
    EXPECT_FALSE(frame.isWindow());
    for (int tab = 0; tab < kTabCount; ++tab) {
        frame.SelectTab(tab);
        CKvnSetDlg* page = frame.page(tab);
        EXPECT_FALSE(page->isWindow());
        EXPECT_TRUE(page->isVisible());
        int needed = page->body()->layout()->minimumSize().width();
        int barWidth = page->scrollBar()->isVisible() ? page->scrollBar()->width() : 0;
        EXPECT_LE(needed, page->width() - barWidth) << "tab " << tab << " scale " << scale;
        // Scrolled to the end, the last group is wholly in view.
        page->ScrollTo(page->largestScrollPosition());
        int bottom = 0;
        for (QWidget* child : page->body()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(page)) bottom = std::max(bottom, child->geometry().bottom());
        EXPECT_LE(bottom + page->body()->y(), page->height()) << "tab " << tab;
        page->ScrollTo(0);
        QImage image = dialog.grab().toImage();
        EXPECT_EQ(image.size(), QSize(kSetDevWidth, kSetDevHeight) * scale);
        EXPECT_TRUE(image.save(dir.filePath(
            QStringLiteral("tab%1_scale%2_%3.png").arg(tab).arg(scale).arg(language))));
    }
    (void)test;
}

TEST_F(SettingsDialogTest, EveryTabRendersAndFitsAtBothScales) {
    for (const char* language : {"japan", "english"}) {
        SCOPED_TRACE(language);
        ViewerLanguage().Select(language, BinDir());
        for (int scale : {1, 2}) {
            SCOPED_TRACE(scale);
            skin::SetSkinScale(scale);
            ViewerFonts() = InterfaceFonts{};  // the fonts are made once per run and scale
            ViewerFonts().Select(ViewerLanguage().name(), scale);
            card_.WriteVersion(VersionText("VO KX-TMQ4", "1.002"));
            card_.WriteSettings(FullSettingsText());
            dialog_ = std::make_unique<CSetDevDlg>(nullptr, card_.root(), &settings_, scale);
            dialog_->show();
            ASSERT_TRUE(dialog_->Identify());
            frame().sensitivityPage()->SetAdvancedAvailable(true);
            GrabTabs(*this, *dialog_, scale, language);
            dialog_.reset();
        }
    }
    ViewerLanguage().Select(kViewerLanguage, BinDir());
    skin::SetSkinScale(1);
    ViewerFonts() = InterfaceFonts{};
    ViewerFonts().Select(ViewerLanguage().name(), 1);
}

// The longest check box text of the pages, the English one under the event-file protection,
// shows whole at both scales (it once ended in an ellipsis in the value column).
TEST_F(SettingsDialogTest, TheOverwriteCheckBoxShowsItsWholeTextInEnglish) {
    ViewerLanguage().Select("english", BinDir());
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        DisplayScaleForTest scaled(scale);
        card_.WriteVersion(VersionText("VO KX-TMQ4", "1.002", "sg"));
        card_.WriteSettings(FullSettingsText());
        dialog_ = std::make_unique<CSetDevDlg>(nullptr, card_.root(), &settings_, scale);
        dialog_->show();
        ASSERT_TRUE(dialog_->Identify());
        frame().SelectTab(0);
        CKvnChkBut* overwrite = frame().basicPage()->overwriteCheck();
        ASSERT_TRUE(overwrite->isVisible());
        EXPECT_GE(overwrite->width(), overwrite->sizeHint().width());
        dialog_.reset();
    }
    ViewerLanguage().Select(kViewerLanguage, BinDir());
}

// The width of the light triangle at the right end of a field (0 without one).
int ArrowWidth(QWidget& field, int scale) {
    const QImage image = field.grab().toImage();
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = image.width() - skin::kDropArrowBox * scale; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() > 150) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < 0 ? 0 : right - left + 1;
}

// Arrows grow with the display scale: the triangles at the right end of a list, of the date
// field and of the time field are as wide as the skin's arrow at that scale (the style's own
// stay a few pixels wide).
TEST_F(SettingsDialogTest, ArrowsOfListsAndPickersFollowTheScale) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        DisplayScaleForTest fontsAndImages(scale);
        card_.WriteVersion(VersionText("VO KX-TMQ4", "1.002"));
        card_.WriteSettings(FullSettingsText());
        dialog_ = std::make_unique<CSetDevDlg>(nullptr, card_.root(), &settings_, scale);
        dialog_->show();
        ASSERT_TRUE(dialog_->Identify());
        CSetBasicNDlg* basic = frame().basicPage();
        const int wide = skin::kDropArrowWidth * scale - 2;
        ASSERT_TRUE(basic->zoneList()->isEnabled());
        EXPECT_GE(ArrowWidth(*basic->zoneList(), scale), wide) << "time zone list";
        basic->timeMode()->Choice(0)->click();  // manual time: the pickers take input
        ASSERT_TRUE(basic->datePicker()->isEnabled());
        EXPECT_GE(ArrowWidth(*basic->datePicker(), scale), wide) << "date field";
        EXPECT_GE(ArrowWidth(*basic->timePicker(), scale), wide) << "time field";
        dialog_.reset();
    }
}

}  // namespace
}  // namespace kx::test
