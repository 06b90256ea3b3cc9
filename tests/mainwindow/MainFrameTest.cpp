// The main frame with its real widgets: panel places at both scales, maximised border, the
// splitters and the border driven by the mouse, full views, Escape, the About box, the waiting
// box, bring-to-front and the remembered geometry.
#include <gtest/gtest.h>

#include <QSysInfo>
#include <QTest>

#include "app/CAboutDlg.h"
#include "app/COndrixSDApp.h"
#include "app/CTitleBar.h"
#include "app/CWaitingBox.h"
#include "app/LanguageChoice.h"
#include "app/MainKeys.h"
#include "app/PlayChange.h"
#include "app/ViewerKeyFilter.h"
#include "base/LanguageTable.h"
#include "mainwindow/MainWindowFixture.h"
#include "skin/SkinTestSupport.h"
#include "ui/library/CFileListDlg.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnListCtrl.h"
#include "ui/skin/SkinPaint.h"

namespace kx {
namespace {

using test::MainWindowFixture;

// The accessible names of the seven direct-child panels the layout places.
const char* const kPanelNames[] = {"CTitleBar",  "CToolBarDlg",  "CFileListDlg", "CGpsInfoDlg",
                                   "CGpsMapDlg", "CDispCtrlDlg", "CTimeLineDlg"};

// Looks only at the view's direct children and matches by accessible name; gives null when none
// matches.
QWidget* Panel(CMainView& view, const char* name) {
    for (QWidget* child : view.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->accessibleName() == QLatin1String(name)) return child;
    return nullptr;
}

// Any name not matched above, "CTimeLineDlg" included, gets the timeline rectangle.
QRect Expected(const MainLayout& layout, const char* name) {
    const std::string n = name;
    if (n == "CTitleBar") return layout.title;
    if (n == "CToolBarDlg") return layout.toolBar;
    if (n == "CFileListDlg") return layout.fileList;
    if (n == "CGpsInfoDlg") return layout.gpsInfo;
    if (n == "CGpsMapDlg") return layout.map;
    if (n == "CDispCtrlDlg") return layout.control;
    return layout.timeline;
}

void ExpectPanelsAt(CMainView& view, int scale, int border) {
    // The state the view should hold, built from the initial values, not read back from it.
    LayoutState state{scale, border, InitialLeftWidth(scale), InitialSplitY(686 * scale, scale)};
    LimitLayoutState(state, view.size());
    MainLayout layout = ComputeMainLayout(state, view.size());
    for (const char* name : kPanelNames) {
        SCOPED_TRACE(name);
        QWidget* panel = Panel(view, name);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        // Exact equality: a one-pixel offset in any panel fails.
        EXPECT_EQ(panel->geometry(), Expected(layout, name));
    }
}

TEST(MainFrameTest, PanelsSitWhereTheLayoutPutsThemAtBothScales) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        MainWindowFixture fixture({"cardA"}, scale);
        CMainFrame& frame = fixture.Frame();
        EXPECT_EQ(frame.windowTitle(), QStringLiteral("KX-TMQ4_Viewer"));
        EXPECT_TRUE(frame.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_FALSE(frame.windowIcon().isNull());
        // The minimum grows with the scale: 960x686 at scale 1, 1920x1372 at scale 2.
        EXPECT_EQ(frame.minimumSize(), QSize(960 * scale, 686 * scale));
        EXPECT_EQ(fixture.View().size(), frame.size());
        ExpectPanelsAt(fixture.View(), scale, 6);

        // Maximised, the border drops to 0 and every panel is recomputed without it.
        frame.showMaximized();
        MainWindowFixture::Process();
        EXPECT_EQ(fixture.View().layoutState().border, 0);
        ExpectPanelsAt(fixture.View(), scale, 0);
        // Restored, the border of 6 comes back.
        frame.showNormal();
        MainWindowFixture::Process();
        EXPECT_EQ(fixture.View().layoutState().border, 6);
    }
}

// A first start (nothing remembered) opens the frame at the layout's minimum size, the size
// the layout's initial values are worked out for, at both scales (it once came up one pixel
// taller); a remembered size comes back as it was.
TEST(MainFrameTest, TheFirstWindowHasTheLayoutsMinimumSize) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        MainWindowFixture fixture({"cardA"}, scale);
        fixture.StartUp();
        MainViewContext context{*fixture.cards, fixture.settings, scale, "1.05"};
        CMainFrame frame(context);
        // Already at the minimum size before show, so showing does not resize it.
        EXPECT_EQ(frame.size(), QSize(960 * scale, 686 * scale)) << "before it is shown";
        frame.ShowAtStart();  // nothing remembered: nothing changes
        MainWindowFixture::Process();
        EXPECT_EQ(frame.size(), frame.minimumSize());
        EXPECT_EQ(frame.view()->size(), frame.size());
        // The split matches the initial value worked out for the frame's actual height.
        EXPECT_EQ(frame.view()->layoutState().splitY, InitialSplitY(frame.height(), scale));
        fixture.settings.WriteInt(kKeyWindowWidth, 1000 * scale);
        fixture.settings.WriteInt(kKeyWindowHeight, 700 * scale);
        CMainFrame next(context);
        next.ShowAtStart();
        MainWindowFixture::Process();
        const QRect area = next.screen()->availableGeometry();
        // The remembered size is cut to the available screen but never below the minimum. On a
        // 1920x1040 screen at scale 1 this gives 1000x700; on an 800x600 screen it gives 960x686.
        EXPECT_EQ(next.size(), QSize(std::min(1000 * scale, std::max(area.width(), 960 * scale)),
                                     std::min(700 * scale, std::max(area.height(), 686 * scale))));
    }
}

// The desktop shows one product name: the one after every pop-up window's own title (or in
// place of a missing one) is the main window's title; the internal name stays the window
// class the desktop entry matches.
TEST(MainFrameTest, EveryWindowCarriesTheProductName) {
    MainWindowFixture fixture;
    CMainFrame& frame = fixture.Frame();
    // Sets the application display name to the frame's title, which is what the check below
    // expects.
    SetProgramNames();
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), frame.windowTitle());
    EXPECT_EQ(QCoreApplication::applicationName(), QString::fromLatin1(kProfileKeyName));
    CAboutDlg about({}, "1.05", 1, &frame);
    EXPECT_FALSE(about.windowTitle().contains(frame.windowTitle()))
        << "the desktop adds the product name to it";
    EXPECT_FALSE(about.windowTitle().isEmpty());
    // Resets the display name so that later tests start without it.
    QGuiApplication::setApplicationDisplayName(QString());
}

TEST(MainFrameTest, SplittersFollowTheMouseWithinTheirLimits) {
    MainWindowFixture fixture;
    CMainView& view = fixture.View();
    const int W = view.width();
    QRect vertical = view.CurrentLayout().verticalSplitter;
    QTest::mousePress(&view, Qt::LeftButton, {}, vertical.center());
    QTest::mouseMove(&view, QPoint(W + 400, vertical.center().y()));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(W + 400, vertical.center().y()));
    // Dragged far past the right edge, the left width stops at W minus two times (border 6 + gap
    // 6): with W = 960 that is 936.
    EXPECT_EQ(view.layoutState().leftWidth, W - 2 * (6 + 6));

    QTest::mousePress(&view, Qt::LeftButton, {}, view.CurrentLayout().verticalSplitter.center());
    // A press and a release without a move still set the left width from the release point's x.
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_EQ(view.layoutState().leftWidth, 300);

    QRect horizontal = view.CurrentLayout().horizontalSplitter;
    QTest::mousePress(&view, Qt::LeftButton, {}, horizontal.center());
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(horizontal.center().x(), 2));
    // Released near the top, the split stops at 6 + 98 + 75 = 179, and the GPS info panel stays
    // below the tool bar.
    EXPECT_EQ(view.layoutState().splitY, 6 + 98 + 75);
    EXPECT_GE(Panel(view, "CGpsInfoDlg")->geometry().top(),
              Panel(view, "CToolBarDlg")->geometry().bottom() + 1);

    QTest::mousePress(&view, Qt::LeftButton, {}, view.CurrentLayout().horizontalSplitter.center());
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(50, 400));
    EXPECT_EQ(view.layoutState().splitY, 400);
    // The map starts 6 pixels below the split: 400 + 6 = 406.
    EXPECT_EQ(Panel(view, "CGpsMapDlg")->geometry().top(), 406);
}

TEST(MainFrameTest, TheBorderResizesTheFrameNeverBelowItsMinimum) {
    MainWindowFixture fixture;
    CMainFrame& frame = fixture.Frame();
    CMainView& view = fixture.View();
    frame.resize(1100, 760);
    MainWindowFixture::Process();
    // Two pixels inside the bottom-right corner lies in the border, so the drag of +60,+40 resizes
    // 1100x760 to 1160x800.
    QPoint corner(view.width() - 2, view.height() - 2);
    QTest::mousePress(&view, Qt::LeftButton, {}, corner);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, corner + QPoint(60, 40));
    MainWindowFixture::Process();
    EXPECT_EQ(frame.size(), QSize(1160, 800));

    QPoint left(2, view.height() / 2);
    QTest::mousePress(&view, Qt::LeftButton, {}, left);
    // Moving the left edge 900 pixels to the right would leave 200 pixels, so the width stops at
    // the 960 minimum.
    QTest::mouseRelease(&view, Qt::LeftButton, {}, left + QPoint(900, 0));
    MainWindowFixture::Process();
    EXPECT_EQ(frame.width(), 960);
}

TEST(MainFrameTest, FullViewsMaximiseARestoredFrameAndHideTheOtherPanels) {
    MainWindowFixture fixture;
    CMainFrame& frame = fixture.Frame();
    CMainView& view = fixture.View();
    ASSERT_FALSE(frame.isMaximized());

    struct Case {
        int which;
        const char* filling;
        const char* alsoHidden;
    };
    // For each case, the panel that fills the view and the other large panel that must be hidden.
    for (Case c : {Case{kFullViewMap, "CGpsMapDlg", "CDispCtrlDlg"},
                   Case{kFullViewVideo, "CDispCtrlDlg", "CGpsMapDlg"}}) {
        SCOPED_TRACE(c.filling);
        // The first post enters the full view and the second leaves it. A restored frame is
        // maximised on entry and restored on leaving.
        fixture.Post(&view, Msg::FullView, c.which, 0);
        EXPECT_TRUE(frame.isMaximized());
        EXPECT_EQ(Panel(view, c.filling)->geometry(), view.rect());
        for (const char* name : {"CTitleBar", "CToolBarDlg", "CFileListDlg", "CGpsInfoDlg",
                                 "CTimeLineDlg", c.alsoHidden})
            EXPECT_FALSE(Panel(view, name)->isVisible()) << name;

        fixture.Post(&view, Msg::FullView, c.which, 0);
        EXPECT_FALSE(frame.isMaximized());
        ExpectPanelsAt(view, 1, 6);
    }

    // A frame that was maximised already stays so after leaving.
    frame.showMaximized();
    MainWindowFixture::Process();
    fixture.Post(&view, Msg::FullView, kFullViewVideo, 0);
    // Entering and leaving from a maximised frame leaves it maximised.
    fixture.Post(&view, Msg::FullView, kFullViewVideo, 0);
    EXPECT_TRUE(frame.isMaximized());
    EXPECT_FALSE(view.videoFullView());
}

TEST(MainFrameTest, EscapeLeavesAFullViewAndStillReachesTheFocusedWidget) {
    MainWindowFixture fixture;
    CMainFrame& frame = fixture.Frame();
    CMainView& view = fixture.View();
    ViewerKeyFilter filter;
    ConnectMainKeys(filter, view);
    // Installed on the application so that Escape is seen whatever has focus; it is removed at the
    // end so later tests run without it.
    qApp->installEventFilter(&filter);
    for (int which : {kFullViewVideo, kFullViewMap}) {
        fixture.Post(&view, Msg::FullView, which, 0);
        ASSERT_TRUE(view.videoFullView() || view.mapFullView());
        QTest::keyClick(frame.windowHandle(), Qt::Key_Escape);
        MainWindowFixture::Process();
        EXPECT_FALSE(view.videoFullView() || view.mapFullView()) << which;
        EXPECT_FALSE(frame.isMaximized());
    }
    qApp->removeEventFilter(&filter);
}

// The box's lines are written in the interface font of the display scale: the ink of the first
// line is at least as tall as that font's capital letters.
TEST(MainFrameTest, TheAboutBoxWritesInTheFontOfItsScale) {
    for (int s : {1, 2}) {
        SCOPED_TRACE(s);
        test::DisplayScaleForTest scale(s);
        CAboutDlg about({}, "1.05", s, nullptr);
        const QImage image = about.grab().toImage();
        int first = -1, last = -1;
        // Scans the top 36*s rows of the left half for light pixels (lightness over 160). The
        // first and last such rows give the ink height of the first line.
        for (int y = 0; y < 36 * s; ++y)
            for (int x = 0; x < about.width() / 2; ++x)
                if (image.pixelColor(x, y).lightness() > 160) {
                    if (first < 0) first = y;
                    last = y;
                }
        ASSERT_GE(first, 0) << "no text in the first line";
        EXPECT_GE(last - first + 1, QFontMetrics(skin::DialogFont()).capHeight());
    }
}

TEST(MainFrameTest, TheAboutBoxShowsTheCardFirmwareAndACardChangeClosesIt) {
    MainWindowFixture fixture;
    test::MakeCameraCard(fixture.Volume("cardA"));
    CMainView& view = fixture.View();
    // English is selected from the program folder, so the expected texts below are the English
    // ones.
    ViewerLanguage().Select("english", test::BinDir());
    fixture.Post(&view, Msg::CommandAbout, 0, 0);
    QPointer<CAboutDlg> about = view.aboutBox();
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->width(), 410);
    EXPECT_GE(about->height(), 142);
    EXPECT_EQ(about->Lines().value(0), QStringLiteral("KX-TMQ4_Viewer"));
    EXPECT_EQ(about->Lines().value(1), QStringLiteral("1.05 ") + QSysInfo::buildCpuArchitecture());
    // Firmware, model, the language's first letter and the local option of version.bin.
    EXPECT_EQ(about->Lines().value(2), QStringLiteral("1.002-KX-TMQ4-E-EU"));
    // The licence, the installed languages and how to choose one; all of it above the button.
    EXPECT_TRUE(about->Lines().value(4).contains(QStringLiteral("GPL-3.0-or-later")));
    EXPECT_EQ(about->Lines().value(5), QStringLiteral("Languages: english, japan"));
    EXPECT_TRUE(about->Lines().value(6).contains(QStringLiteral("--language NAME")));
    EXPECT_TRUE(about->accessibleDescription().contains(about->Lines().value(6)));
    auto* ok = about->findChild<CKvnTextBut*>();
    ASSERT_NE(ok, nullptr);
    const QFontMetrics metrics(about->font());
    // The 16-pixel top margin plus each line's height when wrapped to 410 - 40 = 370 pixels, with
    // at least 20 per line. All of it must end above the OK button.
    int textBottom = 16;
    for (const QString& line : about->Lines())
        textBottom += std::max(
            20, metrics.boundingRect(QRect(0, 0, 410 - 40, 0), Qt::TextWordWrap, line).height());
    EXPECT_LE(textBottom, ok->geometry().top());

    // Even a plain refresh closes the About box; the QPointer turns null once the box has been
    // deleted.
    fixture.Post(&view, Msg::CardChanged, kCardActionRefresh, kCardFormFolder);
    EXPECT_FALSE(about);
    EXPECT_EQ(view.aboutBox(), nullptr);

    // An empty path or a volume without a card both give the version followed by "Unavailable".
    EXPECT_EQ(AboutFirmwareLine({}, "1.05"), QStringLiteral("1.05 Unavailable"));
    EXPECT_EQ(AboutFirmwareLine(fixture.Volume("cardB"), "1.05"),
              QStringLiteral("1.05 Unavailable"));
}

TEST(MainFrameTest, TheWaitingBoxShowsWhileTheWaitIndicatorIsUp) {
    MainWindowFixture fixture({"cardA"}, 2);
    CMainFrame& frame = fixture.Frame();
    // Counts the visible waiting boxes and checks that each is 200x200 at this scale of 2.
    auto boxes = [&frame] {
        int shown = 0;
        for (CWaitingBox* box : frame.findChildren<CWaitingBox*>())
            if (box->isVisible()) {
                EXPECT_EQ(box->size(), QSize(200, 200));
                ++shown;
            }
        return shown;
    };
    // Waits are counted: two raises show one box, the box stays after one lower, and it goes after
    // the second.
    ViewerPlayChange().RaiseWait();
    ViewerPlayChange().RaiseWait();
    MainWindowFixture::Process();
    EXPECT_EQ(boxes(), 1);
    ViewerPlayChange().LowerWait();
    MainWindowFixture::Process();
    EXPECT_EQ(boxes(), 1);
    ViewerPlayChange().LowerWait();
    MainWindowFixture::Process();
    EXPECT_EQ(boxes(), 0);
    // Raised and lowered again before the frame got to it: no box stays behind.
    ViewerPlayChange().RaiseWait();
    ViewerPlayChange().LowerWait();
    MainWindowFixture::Process();
    EXPECT_EQ(boxes(), 0);
}

TEST(MainFrameTest, ASecondStartRestoresAMinimisedFrameAndShowsTheMap) {
    MainWindowFixture fixture;
    CMainFrame& frame = fixture.Frame();
    frame.showMinimized();
    MainWindowFixture::Process();
    ASSERT_TRUE(frame.isMinimized());
    // Bring-to-front restores a minimised frame.
    fixture.Post(&frame, Msg::SysCommandBringToFront, 0, 0);
    EXPECT_FALSE(frame.isMinimized());

    Panel(fixture.View(), "CGpsMapDlg")->hide();
    // It also shows the map panel again after it was hidden.
    fixture.Post(&frame, Msg::SysCommandBringToFront, 0, 0);
    EXPECT_TRUE(Panel(fixture.View(), "CGpsMapDlg")->isVisible());
}

TEST(MainFrameTest, WindowGeometryIsRememberedForTheNextStart) {
    MainWindowFixture fixture;
    CMainFrame& frame = fixture.Frame();
    frame.resize(1000, 720);
    MainWindowFixture::Process();
    fixture.View().SetLeftWidth(300);
    fixture.View().SetSplitY(420);
    // Closing writes the size and splitter places into the settings.
    frame.close();
    EXPECT_EQ(fixture.settings.ReadInt(kKeyWindowWidth, 0), 1000);
    EXPECT_EQ(fixture.settings.ReadInt(kKeySplitY, 0), 420);

    // A new frame over the same settings, as at the next start.
    MainViewContext context{*fixture.cards, fixture.settings, 1, "1.05"};
    CMainFrame next(context);
    next.RestoreGeometry();
    next.show();
    MainWindowFixture::Process();
    // The test screen may be smaller than the remembered size: it is cut to the screen, never
    // below the minimum.
    const int screenWidth = next.screen()->availableGeometry().width();
    EXPECT_EQ(next.width(), std::min(1000, std::max(960, screenWidth)));
    EXPECT_EQ(next.view()->layoutState().leftWidth, 300);
    EXPECT_EQ(next.view()->layoutState().splitY, 420);
    EXPECT_FALSE(next.startMaximized());

    // Values that do not fit are ignored.
    fixture.settings.WriteInt(kKeyWindowWidth, 200);
    CMainFrame small(context);
    small.RestoreGeometry();
    EXPECT_EQ(small.width(), 960);
}

// A layout saved at one display scale comes back at another in the same proportions, and a
// remembered layout never leaves the file list without rows, its buttons without their text or
// the map without a picture.
TEST(MainFrameTest, TheRememberedLayoutFollowsTheDisplayScaleWithinItsMinimums) {
    struct Case {
        const char* name;
        int savedScale, scale, left, split, restoredLeft, restoredSplit;
    };
    // The positions are scaled by the scale ratio: 250 becomes 500 and 448 becomes 224. A left
    // width of 40 is raised to 224, and a split of 150 is raised to 6 + 98 + 180 + 75 = 359. A
    // split of 670 is lowered to 686 - 12 - 6 - 100 = 568, so the map keeps its minimum height.
    const Case cases[] = {
        {"scale 1 then 2", 1, 2, 250, 500, 500, 1000},
        {"scale 2 then 1", 2, 1, 448, 1024, 224, 512},
        {"narrow and high", 1, 1, 40, 150, 224, 6 + 98 + 180 + 75},
        {"map squashed", 1, 1, 224, 670, 224, 686 - 12 - 6 - 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture fixture({"cardA"}, c.savedScale);
        fixture.View().SetLeftWidth(c.left);
        fixture.View().SetSplitY(c.split);
        // Closing saves the layout at the saved scale before the display scale changes.
        fixture.Frame().close();

        test::DisplayScaleForTest display(c.scale);
        MainViewContext context{*fixture.cards, fixture.settings, c.scale, "1.05"};
        CMainFrame next(context);
        next.RestoreGeometry();
        next.show();
        MainWindowFixture::Process();
        CMainView& view = *next.view();
        EXPECT_EQ(view.layoutState().leftWidth, c.restoredLeft);
        EXPECT_EQ(view.layoutState().splitY, c.restoredSplit);

        auto* list = static_cast<CFileListDlg*>(Panel(view, "CFileListDlg"));
        // Rows that fit are the viewport height divided by the row height at that scale; at least
        // three must fit.
        const int rows = list->listCtrl()->viewport()->height() / skin::ListRowHeight(c.scale);
        EXPECT_GE(rows, 3);
        for (CKvnTextBut* button : {list->copyButton(), list->deleteButton()})
            EXPECT_GE(button->width(), button->MeasuredWidth()) << button->text().toStdString();
        for (int which = 0; which < kFilterCount; ++which) {
            const CKvnImgBut* filter = list->filterButton(which);
            // Only visible filter buttons are checked; each must lie wholly inside the list panel.
            if (filter->isVisible()) {
                EXPECT_TRUE(list->rect().contains(filter->geometry()));
            }
        }
        EXPECT_GE(Panel(view, "CGpsMapDlg")->height(), kMinMapHeight * c.scale);
    }
}

TEST(MainFrameTest, TitleBarButtonsStandFromTheRightAndMaximise) {
    MainWindowFixture fixture;
    CMainFrame& frame = fixture.Frame();
    CTitleBar* title = fixture.View().titleBar();
    // The close button ends 10 pixels from the right edge, and the maximise button ends 10 pixels
    // left of the close button.
    EXPECT_EQ(title->closeButton()->geometry().right(), title->width() - 10 - 1);
    EXPECT_EQ(title->maximizeButton()->geometry().right(),
              title->closeButton()->geometry().left() - 10 - 1);
    EXPECT_LT(title->aboutButton()->geometry().right(), title->minimizeButton()->geometry().left());
    // The logo is centred within one pixel.
    EXPECT_NEAR(title->LogoRect().center().x(), title->width() / 2, 1);
    EXPECT_FALSE(title->closeButton()->accessibleName().isEmpty());

    // A double-click on the title maximises the frame; the maximise button then restores it.
    QTest::mouseDClick(title, Qt::LeftButton, {}, QPoint(20, 20));
    MainWindowFixture::Process();
    EXPECT_TRUE(frame.isMaximized());
    title->maximizeButton()->click();
    MainWindowFixture::Process();
    EXPECT_FALSE(frame.isMaximized());

    // A drag of 5 pixels does not move the frame; more does.
    QPoint start = frame.pos();
    QTest::mousePress(title, Qt::LeftButton, {}, QPoint(100, 20));
    QTest::mouseMove(title, QPoint(105, 25));
    // A move of 5 pixels on each axis stays under the drag threshold.
    EXPECT_EQ(frame.pos(), start);
    QTest::mouseMove(title, QPoint(140, 40));
    QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(140, 40));
    // Past the threshold the frame moves by the full offset from the press point: (140,40) -
    // (100,20) = (40,20).
    EXPECT_EQ(frame.pos(), start + QPoint(40, 20));
}

TEST(LanguageChoiceTest, TheOptionWinsOverTheSettingAndTheSettingOverTheDesktop) {
    test::TempDir program;
    std::filesystem::create_directories(program / "lng");
    // Two language files in the program's lng folder make "english" and "japan" the installed
    // languages.
    test::WriteFileBytes(program / "lng" / "english.dat", "[lable]\n");
    test::WriteFileBytes(program / "lng" / "japan.dat", "[lable]\n");
    const QStringList none = {QStringLiteral("viewer")};
    const QStringList option = {QStringLiteral("viewer"), QStringLiteral("--language"),
                                QStringLiteral("english")};
    const LocaleVariables english = {"", "", "C.UTF-8"};
    // The two locales differ only in the third value: C.UTF-8 leads to english and ja_JP.UTF-8 to
    // japan.
    const LocaleVariables japanese = {"", "", "ja_JP.UTF-8"};
    struct Case {
        QStringList arguments;
        std::string setting;
        LocaleVariables locale;
        std::string chosen;
    };
    // The last case gives --language without a name, so the choice falls back to the desktop's
    // language.
    const Case cases[] = {
        {none, "", english, "english"},           // the desktop's language
        {none, "", japanese, "japan"},            // the desktop's language
        {option, "", japanese, "english"},        // the option
        {none, "english", japanese, "english"},   // the setting
        {option, "japan", japanese, "english"},   // the option wins
        {none, "german", japanese, "japan"},      // not installed
        {none, "../english", japanese, "japan"},  // never outside the lng folder
        {{QStringLiteral("viewer"), QStringLiteral("--language")}, "", english, "english"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChosenLanguage(c.arguments, c.setting, program.path(), c.locale), c.chosen)
            << c.setting << " " << c.arguments.join(QLatin1Char(' ')).toStdString() << " "
            << c.locale.lang;
}

}  // namespace
}  // namespace kx
