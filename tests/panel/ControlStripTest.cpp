// The control strip of the real panel: its buttons keep their places whatever the speed button
// reads, and the speed button, the half-speed overlay and the player share one speed.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>

#include "PanelFixture.h"
#include "base/LanguageTable.h"
#include "platform/qt/InterfaceFonts.h"
#include "ui/player/panel/PanelStrip.h"
#include "ui/player/view/CDispWnd.h"
#include "ui/skin/CDispBut.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnTimeBar.h"

namespace kx {
namespace {

using test::PanelFixture;
using test::RecordingOptions;

// The interface fonts of a language at a display scale for one test; English at scale 1, which
// the test programs start with, comes back after it.
class FontsForTest {
  public:
    FontsForTest(const char* language, int scale) { Use(language, scale); }
    ~FontsForTest() { Use("english", 1); }
    FontsForTest(const FontsForTest&) = delete;
    FontsForTest& operator=(const FontsForTest&) = delete;

  private:
    static void Use(const char* language, int scale) {
        ViewerFonts() = InterfaceFonts{};
        ViewerFonts().Select(language, scale);
    }
};

// Every control of the strip, by a name for the report.
std::vector<std::pair<std::string, QRect>> StripPlaces(CDispCtrlDlg& panel) {
    std::vector<std::pair<std::string, QRect>> places;
    auto add = [&](const auto& specs) {
        for (const panel_strip::ButtonSpec& spec : specs)
            places.emplace_back(spec.tooltip, panel.Button(static_cast<int>(spec.id))->geometry());
    };
    add(panel_strip::kLeftButtons);
    add(panel_strip::kRightButtons);
    places.emplace_back("speed", panel.speedButton().geometry());
    places.emplace_back("time bar", panel.timeBar().geometry());
    return places;
}

void ExpectNoOverlap(CDispCtrlDlg& panel, const char* after) {
    SCOPED_TRACE(after);
    const auto places = StripPlaces(panel);
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_TRUE(panel.StripRect().contains(places[i].second)) << places[i].first;
        for (std::size_t j = i + 1; j < places.size(); ++j)
            EXPECT_FALSE(places[i].second.intersects(places[j].second))
                << places[i].first << " and " << places[j].first;
    }
}

void ChooseFromMenu(CDispCtrlDlg& panel, int index) {
    postMsg(&panel, Msg::MenuCommand, 0, static_cast<int>(Msg::CommandSpeedItemBase) + index);
    QApplication::processEvents();
}

QString Shown(CKvnTextBut& button) {
    return QAccessible::queryAccessibleInterface(&button)->text(QAccessible::Name).trimmed();
}

TEST(ControlStripTest, ButtonsNeverOverlapAtEitherScaleInEitherLanguage) {
    for (int scale : {1, 2}) {
        for (const char* language : {"english", "korea"}) {
            SCOPED_TRACE(std::to_string(scale) + " " + language);
            FontsForTest fonts(language, scale);
            PanelFixture f(scale);
            ExpectNoOverlap(*f.panel, "start");
            for (int index = 0; index < kSpeedCount; ++index) {
                ChooseFromMenu(*f.panel, index);
                ExpectNoOverlap(*f.panel, kSpeedLabels[index]);
            }
            f.panel->StopAndClear();  // Stop, and a card pulled while playing
            ExpectNoOverlap(*f.panel, "stop");
        }
    }
}

TEST(ControlStripTest, SpeedButtonOverlayAndPlayerShareOneSpeed) {
    PanelFixture f;
    RecordingOptions options;
    options.seconds = 20;
    ASSERT_TRUE(f.panel->Open(f.Record("20240101_100000_NF", options), {}));
    ASSERT_TRUE(f.WaitStarted());
    ASSERT_TRUE(PanelFixture::Spin([&] { return f.panel->PlayerMode() != -1; }));
    CKvnTextBut& speed = f.panel->speedButton();
    CDispBut& overlay = f.panel->slowMotion();
    auto expectSpeed = [&](int index, const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(f.panel->player().player().speed(), index);
        EXPECT_EQ(Shown(speed), QString::fromLatin1(kSpeedLabels[index]).trimmed());
        EXPECT_EQ(overlay.State(), index == 0);
        EXPECT_TRUE(speed.isEnabled());
    };

    overlay.click();
    QApplication::processEvents();
    expectSpeed(0, "the overlay turned on");
    ChooseFromMenu(*f.panel, 2);
    expectSpeed(2, "2X from the menu");
    ChooseFromMenu(*f.panel, 0);
    expectSpeed(0, "0.5X from the menu");
    postMsg(f.panel.get(), Msg::MenuCommand, -1, 0);  // the menu closed without a choice
    QApplication::processEvents();
    expectSpeed(0, "the menu closed");
    overlay.click();
    QApplication::processEvents();
    expectSpeed(1, "the overlay turned off");

    // Stopped at half speed, the next recording plays at the normal speed it shows.
    overlay.click();
    f.panel->StopAndClear();
    ASSERT_TRUE(f.panel->Open(f.Record("20240101_100100_NF", options), {}));
    ASSERT_TRUE(f.WaitStarted());
    ASSERT_TRUE(PanelFixture::Spin([&] { return f.panel->PlayerMode() != -1; }));
    expectSpeed(1, "the next recording after Stop");
}

}  // namespace
}  // namespace kx
