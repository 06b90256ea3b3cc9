/*
 * Renders each skinned control and each skin image offscreen into PNG files and writes one JSON
 * line per file to a text stream. GalleryMain reads the command line, selects the language and the
 * fonts, sets the skin scale and calls RenderGallery. RenderGallery creates the directory,
 * switches the skin scale for the run and restores it afterwards. Gallery::Run calls the groups in
 * a fixed order; each group builds fresh widgets, puts them into a state, captures them with Shot
 * or its own composition, and hands the image to Save. A failed save clears ok_, but the run goes
 * on.
 */
#include "ui/skin/SkinGallery.h"

#include <QDir>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <memory>

#include "base/LanguageTable.h"
#include "platform/ProgramPath.h"
#include "platform/qt/InterfaceFonts.h"
#include "ui/skin/CDispBut.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CKvnChkBut.h"
#include "ui/skin/CKvnEdit.h"
#include "ui/skin/CKvnListCtrl.h"
#include "ui/skin/CKvnMenu.h"
#include "ui/skin/CKvnSenSld.h"
#include "ui/skin/CKvnToolTip.h"
#include "ui/skin/CMsgBox.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinPaint.h"

namespace kx::skin {
namespace {

class Gallery {
  public:
    // out_ is held by reference, so the stream must outlive the Gallery.
    Gallery(const QString& dir, int scale, QTextStream& out) : dir_(dir), s_(scale), out_(out) {}

    bool ok() const { return ok_; }

    void Save(const QImage& image, const QString& className, const QString& state, int base) {
        // The file name is the class and the state joined by a hyphen, for example
        // "CKvnImgBut-plain-hover.png"; the same class and state would overwrite an earlier file.
        QString file = className + QLatin1Char('-') + state + QStringLiteral(".png");
        // When a file cannot be written, no record is printed and ok_ stays false for the rest of
        // the run, while later saves are still tried.
        if (!image.save(QDir(dir_).filePath(file), "PNG")) {
            ok_ = false;
            return;
        }
        // One JSON object per line, for example
        // {"file":"CMsgBox-error.png","class":"CMsgBox","state":"error","base":-1,"scale":2}.
        out_ << "{\"file\":\"" << file << "\",\"class\":\"" << className << "\",\"state\":\""
             << state << "\",\"base\":" << base << ",\"scale\":" << s_ << "}\n";
        // Flushing after each record puts its line on the stream as soon as its file exists.
        out_.flush();
    }

    // A control on a padded panel background, never shown on the screen.
    QImage Shot(QWidget& widget, int padding = -1) {
        // The default padding is 8 units: 16 pixels at scale 2.
        if (padding < 0) padding = 8 * s_;
        // A 100 x 23 widget with padding 8 gives a 116 x 39 image.
        QImage image(widget.size() + QSize(2 * padding, 2 * padding),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(kPanelBackground);
        QPainter painter(&image);
        // Only what the control paints itself, over the panel it stands on.
        widget.render(&painter, QPoint(padding, padding), QRegion(), QWidget::DrawChildren);
        return image;
    }

    template <typename Button>
    void Buttons(const QString& className, int base, const std::function<void(Button&)>& setUp,
                 const std::vector<std::pair<QString, std::function<void(Button&)>>>& states) {
        for (const auto& [state, apply] : states) {
            // Each state gets a new button, so no state carries over from the one before.
            Button button;
            setUp(button);
            apply(button);
            Save(Shot(button), className, state, base);
        }
    }

    void Run();

  private:
    void ImageButtons();
    void TextButtons();
    void TabButtons();
    void ToolButtons();
    void CheckBoxes();
    void DisplayButtons();
    void Menus();
    void Lists();
    void Headers();
    void SmallWindows();
    void MessageBoxes();
    void Images();

    QString dir_;
    int s_;
    QTextStream& out_;
    bool ok_ = true;
};

using Apply = std::function<void(CKvnBut&)>;

Apply Hover() {
    return [](CKvnBut& b) { b.SetHover(true); };
}
Apply Pressed() {
    // Pressed sets hover as well as down, so the pressed shot shows both.
    return [](CKvnBut& b) {
        b.SetHover(true);
        b.setDown(true);
    };
}
Apply Disabled() {
    return [](CKvnBut& b) { b.setEnabled(false); };
}
// The hover flag is always set, so Checked() also switches hover off explicitly.
Apply Checked(bool hovered = false) {
    return [hovered](CKvnBut& b) {
        b.SetCheck(true);
        b.SetHover(hovered);
    };
}
Apply Nothing() {
    return [](CKvnBut&) {};
}

void Gallery::ImageButtons() {
    // Every image-button shot records kBtnPlay as its base.
    const int base = kBtnPlay;
    struct Case {
        const char* state;
        bool twoState;
        Apply apply;
        int disabledIndex;
    };
    const Case cases[] = {
        {"plain", false, Nothing(), kNoImage},
        {"plain-hover", false, Hover(), kNoImage},
        {"plain-pressed", false, Pressed(), kNoImage},
        {"two-state", true, Nothing(), kNoImage},
        {"two-state-hover", true, Hover(), kNoImage},
        {"two-state-checked", true, Checked(), kNoImage},
        {"two-state-checked-hover", true, Checked(true), kNoImage},
        {"disabled", false, Disabled(), kNoImage},
        {"disabled-with-index", false, Disabled(), kBtnStop},
    };
    for (const Case& c : cases) {
        CKvnImgBut button;
        // Two-state cases use SetImage with the base alone; the others use SetImages with their
        // disabled index, which is kNoImage except for the last case.
        if (c.twoState)
            button.SetImage(base);
        else
            button.SetImages(base, c.disabledIndex);
        c.apply(button);
        Save(Shot(button), QStringLiteral("CKvnImgBut"), QString::fromLatin1(c.state), base);
    }
}

void Gallery::TextButtons() {
    struct Case {
        const char* state;
        Apply apply;
        bool icon;
    };
    const Case cases[] = {
        {"normal", Nothing(), false},
        {"hover", Hover(), false},
        {"pressed", Pressed(), false},
        {"checked", Checked(), false},
        {"checked-hover", Checked(true), false},
        {"disabled", Disabled(), false},
        {"icon", Nothing(), true},
        {"icon-hover", Hover(), true},
        {"icon-disabled", Disabled(), true},
    };
    for (const Case& c : cases) {
        CKvnTextBut button;
        // The icon cases show the "copy_to" text with kBtnCopyTo; the others show the "export"
        // text with kNoImage.
        button.SetText(c.icon ? LanguageText("copy_to", 2) : LanguageText("export", 2),
                       c.icon ? kBtnCopyTo : kNoImage);
        // The button is at least 110 units wide and exactly 23 high: at scale 2 a 180-pixel-wide
        // button becomes 220 x 46.
        button.resize(std::max(button.width(), 110 * s_), 23 * s_);
        c.apply(button);
        // The base is three times the look's barState, read after the state has been applied, so
        // it follows that state.
        Save(Shot(button), QStringLiteral("CKvnTextBut"), QString::fromLatin1(c.state),
             3 * button.Look().barState);
    }
}

void Gallery::TabButtons() {
    struct Case {
        const char* state;
        Apply apply;
        bool marker;
    };
    const Case cases[] = {
        {"normal", Nothing(), false},        {"hover", Hover(), false},
        {"checked", Checked(), false},       {"disabled", Disabled(), false},
        {"marker", Nothing(), true},         {"marker-hover", Hover(), true},
        {"marker-checked", Checked(), true},
    };
    for (const Case& c : cases) {
        CKvnTabBut tab;
        tab.SetText(LanguageText("SENSITIVITY_SETTING", 0), c.marker);
        tab.resize(std::max(tab.width(), 120 * s_), 23 * s_);
        c.apply(tab);
        Save(Shot(tab), QStringLiteral("CKvnTabBut"), QString::fromLatin1(c.state),
             3 * tab.Look().barState);
    }
}

void Gallery::ToolButtons() {
    struct Case {
        const char* state;
        Apply apply;
        int icon;
    };
    const Case cases[] = {
        {"normal", Nothing(), kToolCard},    {"hover", Hover(), kToolCard},
        {"pressed", Pressed(), kToolCard},   {"checked", Checked(), kToolCard},
        {"disabled", Disabled(), kToolCard}, {"settings", Nothing(), kToolSettings},
        {"format", Nothing(), kToolFormat},
    };
    for (const Case& c : cases) {
        CKvnToolBut button;
        QString text = c.icon == kToolCard       ? QStringLiteral("/media/card KX-TMQ4")
                       : c.icon == kToolSettings ? LanguageText("setup", 0)
                                                 : LanguageText("format", 2);
        button.SetText(text, c.icon);
        c.apply(button);
        // A padding of 0 captures the tool button edge to edge.
        Save(Shot(button, 0), QStringLiteral("CKvnToolBut"), QString::fromLatin1(c.state), c.icon);
    }
}

void Gallery::CheckBoxes() {
    struct Case {
        const char* state;
        int base;
        int disabledBase;
        bool checked;
        bool enabled;
        bool text;
    };
    const Case cases[] = {
        {"unchecked", kCheckBox, kCheckBoxDisabled, false, true, false},
        {"checked", kCheckBox, kCheckBoxDisabled, true, true, false},
        {"disabled", kCheckBox, kCheckBoxDisabled, false, false, false},
        {"disabled-checked", kCheckBox, kCheckBoxDisabled, true, false, false},
        {"radio", kCheckRadio, kCheckRadioDisabled, false, true, false},
        {"radio-checked", kCheckRadio, kCheckRadioDisabled, true, true, false},
        {"switch", kCheckSwitch, kCheckSwitchDisabled, false, true, false},
        {"switch-checked", kCheckSwitch, kCheckSwitchDisabled, true, true, false},
        {"text-checked", kCheckBox, kCheckBoxDisabled, true, true, true},
    };
    for (const Case& c : cases) {
        CKvnChkBut box;
        box.SetImage(c.base, c.disabledBase);
        // Text is set before resizing to sizeHint, so the text case gets the wider hint.
        if (c.text) box.setText(LanguageText("lock_event_files", 2));
        box.resize(box.sizeHint());
        box.SetCheck(c.checked);
        box.setEnabled(c.enabled);
        // The recorded base is disabledBase for the disabled cases and base for the enabled ones.
        Save(Shot(box), QStringLiteral("CKvnChkBut"), QString::fromLatin1(c.state),
             c.enabled ? c.base : c.disabledBase);
    }
}

void Gallery::DisplayButtons() {
    for (bool on : {false, true}) {
        CDispBut button(nullptr);
        button.SetState(on);
        // Over a picture, as it floats over the video.
        QImage image(button.size() + QSize(16 * s_, 16 * s_), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        QLinearGradient scene(0, 0, image.width(), image.height());
        scene.setColorAt(0, QColor(70, 96, 120));
        scene.setColorAt(1, QColor(150, 130, 96));
        painter.fillRect(image.rect(), scene);
        button.render(&painter, QPoint(8 * s_, 8 * s_), QRegion(), QWidget::DrawChildren);
        painter.end();
        // A base of -1 is recorded for shots that have no single image index.
        Save(image, QStringLiteral("CDispBut"), on ? QStringLiteral("on") : QStringLiteral("off"),
             -1);
    }
}

void Gallery::Menus() {
    // The file list's menu: icons, a disabled item, a side button and an open sub-menu.
    CKvnMenu sub(nullptr, 4, 40001);
    const char* speeds[] = {"0.5X", " 1 X", " 2 X", " 4 X"};
    for (int i = 0; i < 4; ++i) sub.SetItem(i, QString::fromLatin1(speeds[i]));
    sub.SetHoverItem(1);

    CKvnMenu menu(nullptr, 5, 32771);
    menu.SetItem(0, LanguageText("export", 2), kListMenuExport);
    menu.SetItem(1, LanguageText("copy_to", 2), kListMenuCopy);
    menu.SetItem(2, LanguageText("delete", 2), kListMenuDelete);
    menu.SetItem(3, QStringLiteral("/media/card KX-TMQ4"), kListMenuCard, true);
    menu.SetItem(4, LanguageText("play", 2), kNoImage, false, &sub);
    // Bit 2 of the mask disables item 2, the delete item.
    menu.SetDisabledMask(1u << 2);

    // The sub-menu is placed right of the main menu, level with its opening item: for openItem 4
    // its top is at p + 4 × MenuItemHeight. The height is the larger of the main menu and that
    // offset plus the sub-menu's height, plus the padding.
    auto compose = [this](CKvnMenu& main, CKvnMenu* open, int openItem) {
        int p = 8 * s_;
        QSize size(
            main.width() + (open ? open->width() : 0) + 2 * p,
            std::max(main.height(), open ? openItem * MenuItemHeight(s_) + open->height() : 0) +
                2 * p);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(kPanelBackground);
        QPainter painter(&image);
        main.render(&painter, QPoint(p, p));
        if (open)
            open->render(&painter, QPoint(p + main.width(), p + openItem * MenuItemHeight(s_)));
        return image;
    };
    Save(compose(menu, nullptr, 0), QStringLiteral("CKvnMenu"), QStringLiteral("normal"),
         kListMenuExport);
    // The same menu is reused across these shots, so item 3's side-hot flag, set for the
    // side-button shot, is still set in the last shot.
    menu.SetHoverItem(0);
    Save(compose(menu, nullptr, 0), QStringLiteral("CKvnMenu"), QStringLiteral("hover"),
         kListMenuExport);
    menu.SetHoverItem(3);
    menu.Item(3)->SetSideHot(true);
    Save(compose(menu, nullptr, 0), QStringLiteral("CKvnMenu"), QStringLiteral("side-button"),
         kListSideButton);
    menu.SetHoverItem(4);
    Save(compose(menu, menu.OpenSubMenu(), 4), QStringLiteral("CKvnMenu"),
         QStringLiteral("disabled-item-open-submenu"), kListMenuExport);
}

void Gallery::Lists() {
    for (bool enabled : {true, false}) {
        CKvnListCtrl list(nullptr, 1000);
        list.InsertColumn(0, QStringLiteral("Total ( 6 )"), Qt::AlignLeft, 250 * s_);
        list.InsertColumn(1, LanguageText("file_length", 2), Qt::AlignCenter, 150 * s_);
        list.SetCheckBoxes(true);
        list.SetRowButton(true);
        const char* names[] = {"20190412_153010_EF", "20190412_152910_NF", "20190412_152910_NR",
                               "20190412_152810_PF", "20190412_152710_MF", "20190412_152610_NL"};
        // The kinds are shifted by kListIconOffset to give the icon index passed to InsertItem.
        const int kinds[] = {1, 0, 4, 2, 3, 51};
        for (int i = 0; i < 6; ++i) {
            list.InsertItem(i, QString::fromLatin1(names[i]), kinds[i] + kListIconOffset);
            list.SetItemText(i, 1, QStringLiteral("01:00"));
        }
        // Check, selection, mark, progress and hot state each go to their own rows, so a single
        // shot shows all of them.
        list.SetCheck(0, true);
        list.SetCheck(3, true);
        list.SetSelectedRow(1);
        list.SetMarkedRow(2);
        list.SetProgressRow(3);
        list.SetItemText(3, 1, QStringLiteral("50 %"));
        list.SetHotRow(4);
        list.setEnabled(enabled);
        // 400 units matches the two columns (250 + 150); the height is the header plus six rows,
        // with 2 extra pixels in each direction.
        list.resize(400 * s_ + 2, list.Header()->height() + 6 * ListRowHeight(s_) + 2);
        Save(Shot(list), QStringLiteral("CKvnListCtrl"),
             enabled ? QStringLiteral("rows") : QStringLiteral("disabled"), kListRowButton);
    }
}

void Gallery::Headers() {
    for (bool enabled : {true, false}) {
        CKvnListCtrl list(nullptr, 1000);
        list.InsertColumn(0, QStringLiteral("Total ( 128 )"), Qt::AlignLeft, 200 * s_);
        list.InsertColumn(1, LanguageText("time", 2), Qt::AlignCenter, 100 * s_);
        list.setEnabled(enabled);
        // The list and its header are both sized to 300 units, the sum of the 200- and 100-unit
        // columns, and only the header is captured.
        list.resize(300 * s_, list.Header()->height());
        list.Header()->resize(300 * s_, list.Header()->height());
        Save(Shot(*list.Header()), QStringLiteral("CKvnHeaderCtrl"),
             enabled ? QStringLiteral("normal") : QStringLiteral("disabled"),
             3 * (enabled ? kBarTab : kBarDisabled));
    }
}

void Gallery::SmallWindows() {
    QString text = QStringLiteral("EVT_20190412_153010_F.avi");
    {
        CKvnToolTip shown;
        // WA_DontShowOnScreen lets Show run its layout without the tip appearing on the screen;
        // hide ends it before it is destroyed.
        shown.setAttribute(Qt::WA_DontShowOnScreen);
        shown.Show(0, 0, text);
        Save(Shot(shown), QStringLiteral("CKvnToolTip"), QStringLiteral("normal"), -1);
        shown.hide();
    }

    for (int mode = 0; mode < 2; ++mode) {
        CKvnSenSld slider(nullptr, mode == 0 ? 0 : 2);
        if (mode == 0) {
            slider.SetHandleRow(27);
        } else {
            slider.SetTable({10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110});
            slider.SetStep(4);
        }
        int value = 0;
        // kTraceLength + 20 samples more than fill the trace. i × 37 mod 23 − 11 stays in −11 …
        // 11, and every i with i mod 40 = 17 adds a spike: for i = 17, 629 mod 23 = 8, so 8 − 11 +
        // 140 = 137 in mode 0.
        for (int i = 0; i < CKvnSenSld::kTraceLength + 20; ++i) {
            value = (i * 37 % 23) - 11 + (i % 40 == 17 ? (mode ? -120 : 140) : 0);
            slider.AddSample(value);
        }
        Save(Shot(slider), QStringLiteral("CKvnSenSld"),
             mode == 0 ? QStringLiteral("trace") : QStringLiteral("table-trace"), -1);
    }

    struct EditCase {
        const char* state;
        bool enabled;
        const char* text;
    };
    const EditCase edits[] = {
        {"normal", true, "KX-TMQ4_0412"}, {"empty", true, ""}, {"disabled", false, "KX-TMQ4_0412"}};
    for (const EditCase& c : edits) {
        CKvnEdit edit;
        edit.SetFilter(3);
        edit.SetLimit(32);
        edit.setText(QString::fromLatin1(c.text));
        edit.setEnabled(c.enabled);
        edit.resize(200 * s_, 23 * s_);
        Save(Shot(edit), QStringLiteral("CKvnEdit"), QString::fromLatin1(c.state), -1);
    }
}

void Gallery::MessageBoxes() {
    struct Case {
        const char* state;
        int style;
    };
    const Case cases[] = {{"question", kMsgBoxQuestion},
                          {"error", kMsgBoxError},
                          {"exclamation", kMsgBoxExclamation},
                          {"information", kMsgBoxInformation}};
    for (const Case& c : cases) {
        // The boxes are never shown; grab captures the whole dialog, including its own background.
        CMsgBox box(QStringLiteral("OK"), c.style);
        Save(box.grab().toImage(), QStringLiteral("CMsgBox"), QString::fromLatin1(c.state), -1);
    }
    // A long text, so this shot shows the wrapping of the text.
    CMsgBox wrapped(LanguageText("file_delete_message", 1), kMsgBoxQuestion);
    Save(wrapped.grab().toImage(), QStringLiteral("CMsgBox"), QStringLiteral("question-long"), -1);
}

void Gallery::Images() {
    for (const StripInfo& info : kStrips) {
        const ImageStrip& strip = StripImage(info.strip, s_);
        // On the panel background, cells framed so their sizes can be seen.
        QImage image(strip.image().size() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
        // The List and Legend strips go on the light row colour; every other strip goes on the
        // panel colour.
        image.fill(info.strip == Strip::List || info.strip == Strip::Legend ? QColor(238, 240, 242)
                                                                            : kPanelBackground);
        QPainter painter(&image);
        painter.drawImage(1, 1, strip.image());
        painter.end();
        Save(image, QStringLiteral("Strip"), QString::fromLatin1(info.name), 0);
    }
    for (const BitmapInfo& info : kBitmaps) {
        const QImage& bitmap = BitmapImage(info.bitmap, s_);
        QImage image(bitmap.size(), QImage::Format_ARGB32_Premultiplied);
        // The logo goes on kHighlight; every other bitmap goes on the panel colour.
        image.fill(info.bitmap == Bitmap::Logo ? kHighlight : kPanelBackground);
        QPainter painter(&image);
        painter.drawImage(0, 0, bitmap);
        painter.end();
        Save(image, QStringLiteral("Bitmap"), QString::fromLatin1(info.name), -1);
    }
    // Width: 4 units of left margin, the car icons, an 8-unit gap, the zone icons and 4 units of
    // right margin, which adds 16 units to the icon widths. Height: the icon plus 4 units above
    // and 4 below.
    QImage icons(
        QSize(kMapIconSize * (kMapCarIconCount + kMapZoneIconCount) + 16, kMapIconSize + 8) * s_,
        QImage::Format_ARGB32_Premultiplied);
    icons.fill(QColor(226, 230, 222));
    QPainter painter(&icons);
    int x = 4 * s_;
    for (int i = 0; i < kMapCarIconCount; ++i, x += kMapIconSize * s_)
        painter.drawImage(x, 4 * s_, MapCarIcon(i, s_));
    x += 8 * s_;
    for (int i = 0; i < kMapZoneIconCount; ++i, x += kMapIconSize * s_)
        painter.drawImage(x, 4 * s_, MapZoneIcon(i, s_));
    painter.end();
    Save(icons, QStringLiteral("MapIcons"), QStringLiteral("all"), -1);
}

void Gallery::Run() {
    ImageButtons();
    TextButtons();
    TabButtons();
    ToolButtons();
    CheckBoxes();
    DisplayButtons();
    Menus();
    Lists();
    Headers();
    SmallWindows();
    MessageBoxes();
    Images();
}

}  // namespace

bool RenderGallery(const QString& dir, int scale, QTextStream& out) {
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(dir)) return false;
    int previous = SkinScale();
    SetSkinScale(scale);
    // The scale is read back from SkinScale, so the records carry the scale that is actually in
    // force.
    Gallery gallery(dir, SkinScale(), out);
    gallery.Run();
    // The previous scale is restored even when some saves failed.
    SetSkinScale(previous);
    return gallery.ok();
}

bool IsGalleryCommand(const QStringList& arguments) {
    // The flag counts wherever it appears in the arguments.
    return arguments.contains(QStringLiteral("--gallery"));
}

int GalleryMain(const QStringList& arguments) {
    QString dir;
    int scale = 1;
    // Counting starts at 1, which skips the program name. Any other argument, or a flag given
    // without its value, stops with usage status 2.
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--gallery") && i + 1 < arguments.size()) {
            dir = arguments[++i];
        } else if (arguments[i] == QLatin1String("--scale") && i + 1 < arguments.size()) {
            bool number = false;
            scale = arguments[++i].toInt(&number);
            // Only 1 and 2 are accepted: "3" or "x" ends with status 2.
            if (!number || (scale != 1 && scale != 2)) {
                QTextStream(stderr) << "--scale takes 1 or 2\n";
                return 2;
            }
        } else {
            QTextStream(stderr) << "usage: KX-TMQ4_Viewer --gallery DIR [--scale 1|2]\n";
            return 2;
        }
    }
    if (dir.isEmpty()) {
        QTextStream(stderr) << "usage: KX-TMQ4_Viewer --gallery DIR [--scale 1|2]\n";
        return 2;
    }
    // The language is selected first, because the fonts are chosen by the language's name.
    ViewerLanguage().Select(kViewerLanguage, ViewerProgramPath(ExecutablePath()));
    ViewerFonts().Select(ViewerLanguage().name(), scale);
    SetSkinScale(scale);
    QTextStream out(stdout);
    // Exit status 1 means a write failure, 2 a usage error and 0 success.
    if (!RenderGallery(dir, scale, out)) {
        QTextStream(stderr) << "cannot write the gallery into " << dir << "\n";
        return 1;
    }
    return 0;
}

}  // namespace kx::skin
