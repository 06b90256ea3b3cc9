// The format dialog over image-file devices of a KX_FORMAT_DEVICES list: the message boxes
// are answered by the test, the formatted image judged by dosfstools and mtools.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>

#include "../skin/SkinTestSupport.h"
#include "FormatPeers.h"
#include "base/LanguageTable.h"
#include "base/ViewerSettings.h"
#include "format/FormatTargets.h"
#include "format/ImageFileDevice.h"
#include "library/CardDiscovery.h"
#include "platform/qt/InterfaceFonts.h"
#include "support/TempDir.h"
#include "ui/format/CFmtDlg.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/CMsgBox.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinPaint.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// The interface fonts are made once for a language; a grab at another scale has them made
// again at that scale, as a viewer started on such a screen has them.
void UseFontsOfScale(int scale) {
    // Selecting a different language first makes the next Select build the fonts again at this
    // scale, because selecting the language already in use would keep the fonts made at the old
    // scale.
    ViewerFonts().Select("korea", scale);
    ViewerFonts().Select(ViewerLanguage().name(), scale);
}

// 1 << 30 bytes, so a free value of 1610612736 is shown as 1.50 GB and 32 * kGiB as 32.00 GB.
constexpr std::uint64_t kGiB = 1ull << 30;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Hands the card discovery whatever the test put in volumes; a test may change the list after the
// dialog is built, and the rescan after the format then sees the change.
class FolderVolumes : public VolumeProvider {
  public:
    std::vector<Volume> List() const override { return volumes; }
    std::vector<Volume> volumes;
};

// An image device whose card is pulled after a few writes.
class PulledCard : public format::BlockDevice {
  public:
    explicit PulledCard(const fs::path& image) : image_(image, 512, 0) {}
    bool Open() override { return Passed(image_.Open()); }
    bool Lock() override { return Passed(image_.Lock()); }
    bool ReadGeometry(format::DriveGeometry& geometry) override {
        return Passed(image_.ReadGeometry(geometry));
    }
    bool ReadPartitionInfo(format::PartitionInfo& partition) override {
        return Passed(image_.ReadPartitionInfo(partition));
    }
    bool CanSetPartitionType() override { return Passed(image_.CanSetPartitionType()); }
    bool WriteSectors(std::uint64_t first, std::span<const std::uint8_t> bytes) override {
        // The first two writes reach the image and every later one fails, so the format starts
        // writing and then breaks off partway.
        if (++writes_ > 2) return Fail("the card was pulled");
        return Passed(image_.WriteSectors(first, bytes));
    }
    bool SetPartitionType(std::uint8_t type) override {
        return Passed(image_.SetPartitionType(type));
    }
    bool Dismount() override { return Passed(image_.Dismount()); }
    bool Unlock() override { return Passed(image_.Unlock()); }
    void Close() override { image_.Close(); }

  private:
    // On failure this passes the wrapped image's error text to Fail, so the formatter reports the
    // same reason as for the plain image device.
    bool Passed(bool ok) { return ok || Fail(image_.error()); }
    format::ImageFileDevice image_;
    int writes_ = 0;
};

class FmtDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The KX-TMQ4/Record layout under card_ is what lets the card discovery and the settings
        // accept this folder as a card.
        fs::create_directories(card_ / "KX-TMQ4" / "Record");
        // The resolver always answers with the card's Record folder, so the record folder starts
        // out on the card.
        settings_.Load({dir_ / "Documents", dir_ / "Videos", test::BinDir()}, "1.00", 1,
                       [this](const auto&) { return card_ / "KX-TMQ4" / "Record"; });
        // The single volume is the card folder, labelled KX-TMQ4, so SearchCards finds it and it
        // can be selected as the current card.
        volumes_.volumes = {Volume{card_, "", "KX-TMQ4", 0, 0}};
        int form = kCardFormNone;
        cards_.SearchCards(form);
        cards_.SetSelectedCard(card_);
    }
    // The device list variable is process-wide, so it is cleared here to keep one test's list from
    // reaching the next test.
    void TearDown() override { qunsetenv(format::kFormatDevicesVariable); }

    // A sparse image of bytes with a recognisable head, listed as a removable device.
    fs::path MakeImage(const std::string& name, std::uint64_t bytes) {
        const fs::path image = dir_ / name;
        test::CreateSparseFile(image, bytes);
        // The 64 KiB pattern at offset 0 is what Untouched compares later, so any write over the
        // start of the image shows up.
        test::WriteRange(image, 0, head_);
        return image;
    }
    void ListDevices(const std::string& lines) {
        test::WriteFileBytes(dir_ / "devices.txt", lines);
        // The dialog reads this list when it is built and again at OK, so rewriting the file
        // between those two points makes the device vanish.
        qputenv(format::kFormatDevicesVariable, (dir_ / "devices.txt").string().c_str());
    }
    std::string Line(const fs::path& image, std::uint64_t size, const std::string& extra = "") {
        // extra must begin with "; " to add fields, as in "; label=OLD; mounts=/m", and the
        // newline closes the entry.
        return "device=" + image.string() + "; removable=1; size=" + std::to_string(size) + extra +
               "\n";
    }

    FmtDlgHooks Hooks() {
        FmtDlgHooks hooks;
        // Each box is recorded in order, and only questions take the test's answer_; information
        // and error boxes are answered OK.
        hooks.message = [this](QWidget*, const QString& text, int style) {
            messages_.push_back({text, style});
            return style == kMsgBoxQuestion ? answer_ : kMsgBoxOk;
        };
        // The dialog refuses a device mounted at this folder, which the refusal test uses.
        hooks.programFolder = dir_ / "program";
        return hooks;
    }
    static QString Tip(const char* key) { return skin::LanguageText(key, kSectionTooltip); }
    // Only the first head_.size() bytes are compared, which is enough because the test images have
    // nothing else written.
    bool Untouched(const fs::path& image) const {
        return test::ReadRange(image, 0, head_.size()) == head_;
    }

    test::TempDir dir_;
    // Members are initialised in declaration order, so dir_ exists before card_ is derived from
    // it, and volumes_ exists before cards_ is built on it.
    fs::path card_ = dir_ / "card";
    // 1 << 16 gives a 64 KiB head.
    std::string head_ = test::PatternBytes(1 << 16, 28);
    ViewerSettings settings_;
    FolderVolumes volumes_;
    CardDiscovery cards_{volumes_};
    test::MsgRecorder view_;
    std::vector<std::pair<QString, int>> messages_;
    // OK by default, so confirmations go ahead unless a test sets kMsgBoxCancel.
    int answer_ = kMsgBoxOk;
};

TEST_F(FmtDialogTest, NoDeviceDisablesTheComboAndOk) {
    // Only a comment line, so the list yields no device at all.
    ListDevices("# nothing removable\n");
    CFmtDlg dialog(cards_, settings_, &view_, 1, nullptr, Hooks());
    EXPECT_TRUE(dialog.devices().empty());
    EXPECT_FALSE(dialog.driveCombo()->isEnabled());
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_TRUE(dialog.cancelButton()->isEnabled());
    EXPECT_FALSE(dialog.freeSpaceLabel()->text().contains("GB")) << "no size of no card";
}

// Without a removable card the dialog says so and what to do, in words a screen reader reads
// too, instead of an empty list and a disabled OK.
TEST_F(FmtDialogTest, WithoutACardTheDialogSaysNoneWasFoundAndWhatToDo) {
    ListDevices("# nothing removable\n");
    // Both languages must fit the same layout, so each one is built and checked in turn.
    for (const char* language : {"english", "japan"}) {
        SCOPED_TRACE(language);
        ViewerLanguage().Select(language, test::BinDir());
        CFmtDlg dialog(cards_, settings_, &view_, 1, nullptr, Hooks());
        dialog.show();
        QStringList shown;
        // Visible label texts and accessible names are joined, so a hint counts when it is shown
        // or when it is read out.
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->isVisible()) shown << label->text() + " | " + label->accessibleName();
        const QString all = shown.join('\n');
        EXPECT_TRUE(all.contains(Tip("format_no_card"))) << all.toStdString();
        EXPECT_TRUE(all.contains(Tip("format_no_card_help"))) << all.toStdString();
        EXPECT_EQ(dialog.driveCombo()->currentText(), QString());
        EXPECT_EQ(dialog.driveCombo()->accessibleDescription(), Tip("format_no_card"));
        // No visible child may reach outside the dialog, so a longer translation cannot be cut
        // off.
        for (QWidget* child : dialog.findChildren<QWidget*>())
            if (child->isVisibleTo(&dialog)) {
                EXPECT_TRUE(dialog.rect().contains(child->geometry()))
                    << child->metaObject()->className();
            }
        if (qEnvironmentVariableIsSet("KX_GRAB_DIR"))
            dialog.grab().save(qEnvironmentVariable("KX_GRAB_DIR") +
                               QStringLiteral("/CFmtDlg-no-card-%1.png").arg(language));
    }
    // The default language is restored so that later tests compare against the texts of
    // kViewerLanguage.
    ViewerLanguage().Select(kViewerLanguage, test::BinDir());
}

TEST_F(FmtDialogTest, EntriesShowRootOrDeviceWithLabelAndTheFreeSpace) {
    const fs::path a = MakeImage("a.img", 8 * kGiB);
    const fs::path b = MakeImage("b.img", 8 * kGiB);
    // a has a label, a mount and free space; b has none of them; fixed.img has removable=0 and is
    // never created, since the dialog must drop it without opening it.
    ListDevices(Line(a, 8 * kGiB, "; label=KX-TMQ4; mounts=/media/u/CARD; free=1610612736") +
                Line(b, 8 * kGiB) + "device=" + (dir_ / "fixed.img").string() +
                "; removable=0; size=1\n");
    CFmtDlg dialog(cards_, settings_, &view_, 1, nullptr, Hooks());
    ASSERT_EQ(dialog.driveCombo()->count(), 2);  // the fixed disk is not offered
    // An entry with a mount shows the mount point then the label; one without a mount, as at index
    // 1, shows the device path alone.
    EXPECT_EQ(dialog.driveCombo()->itemText(0), "/media/u/CARD KX-TMQ4");
    EXPECT_EQ(dialog.driveCombo()->itemText(1), QString::fromStdString(b.string()));
    // 1610612736 / kGiB = 1.5, shown with two decimals.
    EXPECT_EQ(dialog.freeSpaceLabel()->text(), "1.50 GB");
    EXPECT_EQ(dialog.driveCombo()->accessibleDescription(), "/media/u/CARD KX-TMQ4");
    dialog.driveCombo()->setCurrentIndex(1);
    // b lists no free value, so it counts as zero; OK stays enabled because free space does not
    // gate the format.
    EXPECT_EQ(dialog.freeSpaceLabel()->text(), "0.00 GB");
    EXPECT_EQ(dialog.freeSpaceLabel()->accessibleName(), "0.00 GB");
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_EQ(dialog.accessibleName(), "CFmtDlg");
}

TEST_F(FmtDialogTest, FormatsTheCurrentCardAndTellsTheMainView) {
    const fs::path image = MakeImage("card.img", 32 * kGiB);
    // Three recordings in the card's Record folder; the mount of the listed image is card_, so the
    // confirmation counts these three.
    for (int i = 0; i < 3; ++i)
        test::WriteFileBytes(
            card_ / "KX-TMQ4" / "Record" / ("20240101_12000" + std::to_string(i) + "_NF.mp4"), "x");
    ListDevices(Line(image, 32 * kGiB, "; label=OLD; mounts=" + card_.string()));
    CFmtDlg dialog(cards_, settings_, &view_, 1, nullptr, Hooks());
    dialog.show();
    dialog.OnOk();
    // One question and one result box: the question was answered OK and the format finished.
    ASSERT_EQ(messages_.size(), 2u);
    // The confirmation names the device, its label, its size and the recordings on it.
    const QString confirmation = messages_[0].first;
    EXPECT_EQ(messages_[0].second, kMsgBoxQuestion);
    // 32 * kGiB is shown as 32.00 GB, next to the mount point and the label the list gave.
    EXPECT_TRUE(confirmation.contains(QString::fromStdString(card_.string()) + " OLD (32.00 GB)"))
        << confirmation.toStdString();
    EXPECT_TRUE(confirmation.contains(Tip("format_recordings").arg(3)));
    EXPECT_TRUE(confirmation.endsWith(Tip("format_start")));
    EXPECT_EQ(messages_[1], (std::pair{Tip("format_end"), kMsgBoxInformation}));
    EXPECT_TRUE(dialog.formatOk());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // fsck.fat -n only checks, and mlabel must read the label the format writes, KX-TMQ4, rather
    // than the listed OLD.
    EXPECT_EQ(test::RunFatTool("fsck.fat", {"-n", image.string()}).exitCode, 0);
    auto label = test::RunFatTool("mlabel", {"-s", "-i", image.string(), "::"});
    EXPECT_TRUE(Contains(label.out, "Volume label is KX-TMQ4")) << label.out << label.err;
    // The folder still looks like the card (the image is not mounted there): it stays chosen.
    EXPECT_EQ(view_.Messages(), (std::vector<test::PostedMsg>{
                                    {Msg::CardChanged, kCardActionSelectFolder, kCardFormFolder}}));
    // The volumes still list card_, so the rescan keeps it as the selected card.
    EXPECT_EQ(cards_.selectedCard(), card_);
}

TEST_F(FmtDialogTest, WhenNoCardIsLeftTheCardAndFolderAreCleared) {
    const fs::path image = MakeImage("card.img", 32 * kGiB);
    ListDevices(Line(image, 32 * kGiB, "; mounts=" + card_.string()));
    CFmtDlg dialog(cards_, settings_, &view_, 1, nullptr, Hooks());
    // Cleared after the dialog was built and before OK, so only the rescan that follows the format
    // sees the card gone.
    volumes_.volumes.clear();  // the card is gone from the volumes once formatted
    dialog.OnOk();
    EXPECT_TRUE(dialog.formatOk());
    EXPECT_EQ(
        view_.Messages(),
        (std::vector<test::PostedMsg>{{Msg::CardChanged, kCardActionSelectFolder, kCardFormNone}}));
    // With no card left, both the selected card and the record folder are emptied.
    EXPECT_TRUE(cards_.selectedCard().empty());
    EXPECT_TRUE(settings_.recordFolder().empty());
}

TEST_F(FmtDialogTest, TooSmallACardFailsAndStaysAsItWas) {
    const fs::path image = MakeImage("small.img", 4 * kGiB);
    ListDevices(Line(image, 4 * kGiB));
    CFmtDlg dialog(cards_, settings_, &view_, 1, nullptr, Hooks());
    // The question is asked and answered OK, so the refusal comes from the format itself; hence
    // formatRan is true while formatOk is false.
    dialog.OnOk();
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1], (std::pair{Tip("format_fail"), kMsgBoxError}));
    EXPECT_TRUE(dialog.formatRan());
    EXPECT_FALSE(dialog.formatOk());
    EXPECT_TRUE(Untouched(image));
    // Neither the head nor the file size changes, so the refusal happened before any write.
    EXPECT_EQ(fs::file_size(image), 4 * kGiB);
}

TEST_F(FmtDialogTest, ACardPulledDuringTheFormatEndsInFormatFail) {
    const fs::path image = MakeImage("card.img", 32 * kGiB);
    ListDevices(Line(image, 32 * kGiB, "; mounts=" + card_.string()));
    FmtDlgHooks hooks = Hooks();
    // Every device the dialog opens is replaced by a PulledCard on the listed path, which fails on
    // its third write.
    hooks.makeDevice = [](const format::DeviceDescription& device) {
        return std::make_unique<PulledCard>(device.device);
    };
    CFmtDlg dialog(cards_, settings_, &view_, 1, nullptr, hooks);
    dialog.OnOk();
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1], (std::pair{Tip("format_fail"), kMsgBoxError}));
    EXPECT_TRUE(dialog.formatRan());
    EXPECT_FALSE(dialog.formatOk());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);  // the rescan ran and the dialog closed
    // The single message is the one the rescan posts after the failed format.
    EXPECT_EQ(view_.Messages().size(), 1u);
}

TEST_F(FmtDialogTest, RefusalsComeBeforeAnyQuestionAndWriteNothing) {
    const fs::path image = MakeImage("card.img", 32 * kGiB);
    fs::create_directories(dir_ / "program");
    struct Case {
        std::string line;
        bool removeListBeforeOk;
        QString message;
    };
    // The first case is refused because its mount is the program folder of the hooks; in the
    // second, the list is emptied after the dialog has read it, so at OK the device cannot be
    // found again.
    const Case cases[] = {
        // The device the program runs from.
        {Line(image, 32 * kGiB, "; mounts=" + (dir_ / "program").string()), false,
         Tip("format_reject1") + "\n" + Tip("format_reject2")},
        // Gone between opening and OK.
        {Line(image, 32 * kGiB), true, Tip("format_fail")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        messages_.clear();
        ListDevices(c.line);
        CFmtDlg dialog(cards_, settings_, &view_, 1, nullptr, Hooks());
        ASSERT_EQ(dialog.devices().size(), 1u);
        if (c.removeListBeforeOk) ListDevices("");
        dialog.OnOk();
        // One box only, so the refusal came before the confirmation question and nothing was
        // formatted.
        ASSERT_EQ(messages_.size(), 1u);  // no confirmation
        EXPECT_EQ(messages_[0].first, c.message);
        EXPECT_FALSE(dialog.formatRan());
        EXPECT_TRUE(Untouched(image));
        EXPECT_TRUE(view_.Messages().empty());
    }
}

TEST_F(FmtDialogTest, CancellingTheQuestionWritesNothingAndKeepsTheDialog) {
    const fs::path image = MakeImage("card.img", 32 * kGiB);
    ListDevices(Line(image, 32 * kGiB));
    // Cancelling the question must stop the format before it touches the image and leave the
    // dialog open.
    answer_ = kMsgBoxCancel;
    CFmtDlg dialog(cards_, settings_, &view_, 1, nullptr, Hooks());
    dialog.show();
    dialog.OnOk();
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_FALSE(dialog.formatRan());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(Untouched(image));
}

// Grabs the dialog at both scales; the pictures go to KX_GRAB_DIR when it is set.
TEST_F(FmtDialogTest, TheDialogPaintsItsTextsAtBothScales) {
    const fs::path image = MakeImage("card.img", 32 * kGiB);
    ListDevices(Line(image, 32 * kGiB,
                     "; label=KX-TMQ4; mounts=/media/user/KX-TMQ4; free=" +
                         std::to_string(29 * kGiB + kGiB / 3)));
    for (int scale : {1, 2}) {
        // The skin scale and the fonts are global, so both are set for building and grabbing, then
        // set back to 1 at once, before the checks.
        skin::SetSkinScale(scale);
        UseFontsOfScale(scale);
        CFmtDlg dialog(cards_, settings_, &view_, scale, nullptr, Hooks());
        const QImage picture = dialog.grab().toImage();
        skin::SetSkinScale(1);
        UseFontsOfScale(1);
        // The dialog is 320 pixels wide per scale step: 320 at 1 and 640 at 2.
        EXPECT_EQ(picture.width(), 320 * scale);
        for (QWidget* child : dialog.findChildren<QWidget*>())
            if (child->isVisibleTo(&dialog)) {
                EXPECT_TRUE(dialog.rect().contains(child->geometry()))
                    << child->metaObject()->className();
            }
        // Pixels with a grey value above 200 are counted as the light texts; the bar grows with
        // the square of the scale, 100 at 1 and 400 at 2, as the area does.
        int light = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qGray(picture.pixel(x, y)) > 200) ++light;
        EXPECT_GT(light, 100 * scale * scale);
        if (qEnvironmentVariableIsSet("KX_GRAB_DIR"))
            picture.save(qEnvironmentVariable("KX_GRAB_DIR") +
                         QStringLiteral("/CFmtDlg-%1.png").arg(scale));
    }
}

}  // namespace
}  // namespace kx
