// The format dialog of a normal user: the test program runs itself again as nobody, with the
// private bus as the system bus and the fake UDisks2 service on it, against a card image only
// root may open. The dialog in that process must format the card through the service.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QComboBox>

#include "FakeUDisks2.h"
#include "FormatPeers.h"
#include "base/ViewerSettings.h"
#include "format/FormatTargets.h"
#include "library/CardDiscovery.h"
#include "support/TempDir.h"
#include "ui/format/CFmtDlg.h"
#include "ui/skin/CMsgBox.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// 65534 is used as both the user and the group id, and the chown below uses it again.
constexpr const char* kSetpriv = "/usr/bin/setpriv";
constexpr const char* kNobody = "65534";
constexpr const char* kChildVariable = "KX_FMT_DIALOG_AS_USER";
// 32ull << 30 bytes is a 32 GiB card image.
constexpr std::uint64_t kCardBytes = 32ull << 30;

// Walks from the absolute path up to the root; a folder without the others-execute bit, or one
// whose status cannot be read, means another user cannot get through to the path.
bool OthersMayReach(const fs::path& path) {
    for (fs::path folder = fs::absolute(path);; folder = folder.parent_path()) {
        std::error_code error;
        const fs::perms perms = fs::status(folder, error).permissions();
        if (error || (perms & fs::perms::others_exec) == fs::perms::none) return false;
        if (folder == folder.root_path()) return true;
    }
}

class NoVolumes : public VolumeProvider {
  public:
    // With no volumes no card folder is found, so the listed device is the dialog's only source.
    std::vector<Volume> List() const override { return {}; }
};

// Runs only in the process started as nobody: the dialog formats the one listed device, every
// question answered with OK; the messages shown are printed for the parent.
TEST(FmtDialogAsUser, FormatsTheListedDevice) {
    // Without the variable the parent test set, this test stays skipped, so a normal run never
    // formats as nobody.
    if (!qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "runs inside the parent test";
    test::TempDir home;
    ViewerSettings settings;
    // The resolver gives an empty path, so no record folder is taken from a card.
    settings.Load({home / "Documents", home / "Videos", home / "bin"}, "1.00", 1,
                  [](const auto&) { return fs::path(); });
    NoVolumes volumes;
    CardDiscovery cards(volumes);
    FmtDlgHooks hooks;
    // The printed style number lets the parent tell from the output which box was shown.
    hooks.message = [](QWidget*, const QString& text, int style) {
        std::printf("message %d: %s\n", style, text.toStdString().c_str());
        return kMsgBoxOk;
    };
    // No main view is given to the dialog.
    CFmtDlg dialog(cards, settings, nullptr, 1, nullptr, hooks);
    ASSERT_EQ(dialog.driveCombo()->count(), 1);
    dialog.OnOk();
    EXPECT_TRUE(dialog.formatOk());
}

TEST(FmtDialogUDisks, ANormalUserFormatsThroughTheService) {
    // The child runs this same binary, so this skip keeps it from starting yet another child.
    if (qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "the child runs the other test";
    if (!fs::exists(kSetpriv)) GTEST_SKIP() << "setpriv (util-linux) is not installed";
    if (::geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
    test::TempDir dir;
    // The folder is 0755 so nobody can reach the device list and the runtime folder in it.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    const fs::path image = dir / "card.img";
    test::CreateSparseFile(image, kCardBytes);
    // The image is 0600 and owned by root, so the child can reach it only through the service.
    fs::permissions(image, fs::perms::owner_read | fs::perms::owner_write);
    test::WriteFileBytes(dir / "devices.txt", "device=" + image.string() +
                                                  "; removable=1; label=CARD; size=" +
                                                  std::to_string(kCardBytes) + "\n");
    const fs::path runtime = dir / "runtime";
    fs::create_directories(runtime);
    // XDG_RUNTIME_DIR must belong to the user who runs the child, here nobody, with mode 0700.
    ASSERT_EQ(::chown(runtime.c_str(), 65534, 65534), 0);
    fs::permissions(runtime, fs::perms::owner_all);

    test::TempDir busDir;
    // Full permissions on the bus folder let the child, running as nobody, connect to the bus
    // socket in it.
    fs::permissions(busDir.path(), fs::perms::all);
    test::PrivateBus bus(busDir.path());
    ASSERT_TRUE(bus.started());
    test::FakeUDisks2 service(bus, busDir.path(), image, {"--table", "none", "--offset", "0"});
    ASSERT_TRUE(service.started());

    // Both the real and the effective ids become nobody, and the supplementary groups are dropped
    // so no root group remains.
    std::vector<std::string> arguments{std::string("--reuid=") + kNobody,
                                       std::string("--regid=") + kNobody, "--clear-groups"};
    // The capability is added only when nobody could not reach the binary or the source folder
    // without it.
    if (!OthersMayReach(test::BinDir()) || !OthersMayReach(test::SourceDir())) {
        arguments.push_back("--inh-caps=+dac_read_search");
        arguments.push_back("--ambient-caps=+dac_read_search");
    }
    // /proc/self/exe runs this same test binary again, filtered down to the child test.
    arguments.push_back(fs::read_symlink("/proc/self/exe").string());
    arguments.push_back("--gtest_filter=FmtDialogAsUser.*");
    auto result =
        test::RunProcess(kSetpriv, arguments,
                         {{kChildVariable, "1"},
                          {"DBUS_SYSTEM_BUS_ADDRESS", bus.address()},
                          {format::kFormatDevicesVariable, (dir / "devices.txt").string()},
                          {"XDG_RUNTIME_DIR", runtime.string()},
                          {"HOME", dir.path().string()}});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    // gtest counts a skipped test apart from the passed ones, so this line shows the child test
    // really ran and passed.
    EXPECT_NE(result.out.find("[  PASSED  ] 1 test"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("message 64:"), std::string::npos) << result.out;  // format_end
    EXPECT_EQ(test::RunFatTool("fsck.fat", {"-n", image.string()}).exitCode, 0);
    auto label = test::RunFatTool("mlabel", {"-s", "-i", image.string(), "::"});
    // The image was formatted and labelled although the child itself could not open it.
    EXPECT_NE(label.out.find("Volume label is KX-TMQ4"), std::string::npos) << label.out;
    bool opened = false;
    // The service logs one JSON object per call, and a call naming OpenDevice shows the child got
    // the device from the service.
    for (const std::string& call : service.Calls())
        opened = opened || call.find("\"OpenDevice\"") != std::string::npos;
    EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace kx
