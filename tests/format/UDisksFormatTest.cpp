// kxcard format as a user who may not open the device: the format goes through UDisks2, here
// the fake service on a private bus. kxcard runs under setpriv as nobody against an image owned
// by root with mode 0600, so its own open is refused exactly as for /dev/sdb1 of a normal user.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "FakeUDisks2.h"
#include "FormatPeers.h"
#include "format/FormatTargets.h"
#include "platform/ByteOrder.h"
#include "support/TempDir.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSetpriv = "/usr/bin/setpriv";
constexpr const char* kNobody = "65534";
constexpr std::uint64_t kCardBytes = 32ull << 30;
constexpr std::uint64_t kCardSectors = kCardBytes / 512;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Whether every folder from the root down to path lets other users through.
bool OthersMayReach(const fs::path& path) {
    for (fs::path folder = fs::absolute(path);; folder = folder.parent_path()) {
        std::error_code error;
        const fs::perms perms = fs::status(folder, error).permissions();
        if (error || (perms & fs::perms::others_exec) == fs::perms::none) return false;
        if (folder == folder.root_path()) return true;
    }
}

// setpriv's arguments that make kxcard run as nobody. kxcard and the sanitizer settings lie in
// the build and source folders; when a checkout keeps those closed to other users (under /root),
// nobody may still read and search them, which gives no right to write the image.
std::vector<std::string> AsNobody() {
    std::vector<std::string> arguments{std::string("--reuid=") + kNobody,
                                       std::string("--regid=") + kNobody, "--clear-groups"};
    if (!OthersMayReach(test::BinDir()) || !OthersMayReach(test::SourceDir())) {
        arguments.push_back("--inh-caps=+dac_read_search");
        arguments.push_back("--ambient-caps=+dac_read_search");
    }
    return arguments;
}

// A temporary folder every user may enter, holding a card image only root may open.
class UDisksFormat : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(kSetpriv)) GTEST_SKIP() << "setpriv (util-linux) is not installed";
        if (::geteuid() != 0) GTEST_SKIP() << "running kxcard as another user needs root";
        fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
        image_ = dir_ / "card.img";
        test::CreateSparseFile(image_, kCardBytes);
        head_ = test::PatternBytes(1 << 20, 26);
        test::WriteRange(image_, 0, head_);
        fs::permissions(image_, fs::perms::owner_read | fs::perms::owner_write);
        WriteDeviceList("");
    }

    void WriteDeviceList(const std::string& fields, const fs::path& device = {}) {
        test::WriteFileBytes(
            dir_ / "devices.txt",
            "device=" + (device.empty() ? image_ : device).string() + fields + "\n");
    }

    // kxcard format TARGET --yes --verbose as nobody (the image by default), with the private
    // bus as the system bus; --verbose lets the steps' trace records through to be read.
    test::ProcessResult FormatAsNobody(const std::string& busAddress,
                                       std::map<std::string, std::string> environment = {},
                                       const fs::path& target = {}) {
        environment["DBUS_SYSTEM_BUS_ADDRESS"] = busAddress;
        environment[format::kFormatDevicesVariable] = (dir_ / "devices.txt").string();
        std::vector<std::string> arguments = AsNobody();
        for (std::string word : {test::KxcardPath(), std::string("format"),
                                 (target.empty() ? image_ : target).string(), std::string("--yes"),
                                 std::string("--verbose")})
            arguments.push_back(word);
        return test::RunProcess(kSetpriv, arguments, environment);
    }

    bool Untouched() const { return test::ReadRange(image_, 0, head_.size()) == head_; }

    test::TempDir dir_;
    fs::path image_;
    std::string head_;
};

TEST_F(UDisksFormat, FormatsTheCardThroughTheService) {
    struct Case {
        std::vector<std::string> fake;
        std::vector<std::string> calls;  // what the service is asked, in order
        std::uint32_t hiddenSectors;
    };
    const Case cases[] = {
        // A mounted first partition of an MBR disk starting at 1 MiB.
        {{"--mounts", "/media/nobody/card"},
         {"ResolveDevice", "Unmount", "OpenDevice", "SetType"},
         2048},
        // A card without a partition table (a superfloppy), not mounted.
        {{"--table", "none", "--offset", "0"}, {"ResolveDevice", "OpenDevice"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls.size());
        test::TempDir busDir;
        fs::permissions(busDir.path(), fs::perms::all);
        test::PrivateBus bus(busDir.path());
        ASSERT_TRUE(bus.started());
        test::FakeUDisks2 service(bus, busDir.path(), image_, c.fake);
        ASSERT_TRUE(service.started());

        auto result = FormatAsNobody(bus.address(), {{"LD_DEBUG", "libs"}});
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        EXPECT_TRUE(result.out.starts_with(R"({"ok":true,"S":512,"T":)" +
                                           std::to_string(kCardSectors) + ","))
            << result.out;
        // The direct open was refused, and only then sd-bus was loaded.
        EXPECT_TRUE(Contains(result.err, "opening " + image_.string() + ": Permission denied"));
        EXPECT_TRUE(Contains(result.err, "libsystemd.so.0"));

        EXPECT_EQ(test::RunFatTool("fsck.fat", {"-n", image_.string()}).exitCode, 0);
        auto label = test::RunFatTool("mlabel", {"-s", "-i", image_.string(), "::"});
        EXPECT_TRUE(Contains(label.out, "Volume label is KX-TMQ4")) << label.out;
        EXPECT_EQ(
            Le32(reinterpret_cast<const std::uint8_t*>(test::ReadRange(image_, 28, 4).data())),
            c.hiddenSectors);

        const std::map<std::string, std::string> details{
            {"ResolveDevice", R"("path": ")" + image_.string() + "\""},
            {"Unmount", ""},
            {"OpenDevice", R"("mode": "rw", "flags": )" + std::to_string(O_EXCL) + "}"},
            {"SetType", R"("type": "0x0c")"}};
        const std::vector<std::string> calls = service.Calls();
        ASSERT_EQ(calls.size(), c.calls.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            SCOPED_TRACE(calls[i]);
            EXPECT_TRUE(Contains(calls[i], R"("call": ")" + c.calls[i] + "\""));
            EXPECT_TRUE(Contains(calls[i], std::string(R"("uid": )") + kNobody));
            // Everything but the look-up may ask the user for permission.
            EXPECT_TRUE(
                Contains(calls[i], R"("interactive": )" + std::string(i == 0 ? "false" : "true")));
            EXPECT_TRUE(Contains(calls[i], details.at(c.calls[i])));
        }
    }
}

TEST_F(UDisksFormat, FailuresNameTheStepAndLeaveTheCard) {
    struct Case {
        const char* what;
        std::vector<std::string> fake;  // {"-"}: no service on the bus; {"--no-bus"}: no bus
        std::string reason;
        bool untouched;
    };
    const std::string image = image_.string();
    const Case cases[] = {
        {"not authorised",
         {"--refuse", "open"},
         "UDisks2 refused to open " + image + ": Not authorized",
         true},
        {"no service",
         {"-"},
         "opening " + image + ": Permission denied; UDisks2 is not on the system bus",
         true},
        {"no bus",
         {"--no-bus"},
         "UDisks2 is not on the system bus (cannot connect to the system bus",
         true},
        {"unmount refused",
         {"--mounts", "/media/card", "--refuse", "unmount"},
         "UDisks2 could not unmount " + image + " (mounted at /media/card): Not authorized",
         true},
        {"stays mounted",
         {"--mounts", "/media/card", "--stuck-mount"},
         image + " is still mounted at /media/card",
         true},
        {"pulled after unmount",
         {"--mounts", "/media/card", "--vanish"},
         "UDisks2 could not read the mount points of " + image + ": the device is gone",
         true},
        {"read-only descriptor",
         {"--read-only"},
         "UDisks2 did not open " + image + " for writing",
         true},
        {"GUID partition table", {"--table", "gpt"}, "GUID partition table", true},
        {"partition type refused",
         {"--refuse", "settype"},
         "UDisks2 refused to set the partition type of " + image +
             ": Not authorized (the volume was partly written: format it again)",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::CreateSparseFile(image_, kCardBytes);
        test::WriteRange(image_, 0, head_);
        test::TempDir busDir;
        fs::permissions(busDir.path(), fs::perms::all);
        test::PrivateBus bus(busDir.path());
        ASSERT_TRUE(bus.started());
        std::unique_ptr<test::FakeUDisks2> service;
        if (c.fake.front() != "-" && c.fake.front() != "--no-bus") {
            service = std::make_unique<test::FakeUDisks2>(bus, busDir.path(), image_, c.fake);
            ASSERT_TRUE(service->started());
        }
        const std::string address = c.fake.front() == "--no-bus"
                                        ? "unix:path=" + (busDir / "no-such-socket").string()
                                        : bus.address();
        auto result = FormatAsNobody(address);
        EXPECT_EQ(result.exitCode, 1) << result.out;
        EXPECT_TRUE(result.out.starts_with(R"({"ok":false,"reason":")")) << result.out;
        EXPECT_TRUE(Contains(result.err, c.reason)) << result.err;
        EXPECT_TRUE(Contains(result.err, "[FormatFat32(")) << result.err;  // the trace record
        EXPECT_EQ(Untouched(), c.untouched);
    }
}

// The target rules come first, and only a refusal for want of permission asks the service.
TEST_F(UDisksFormat, ProtectedOrUnopenableDevicesNeverReachTheService) {
    test::TempDir busDir;
    fs::permissions(busDir.path(), fs::perms::all);
    test::PrivateBus bus(busDir.path());
    ASSERT_TRUE(bus.started());
    test::FakeUDisks2 service(bus, busDir.path(), image_, {});
    ASSERT_TRUE(service.started());
    const fs::path folder = dir_ / "folder";
    fs::create_directory(folder);
    struct Case {
        fs::path device;
        const char* fields;
        std::string reason;
    };
    const Case cases[] = {
        {image_, "; mounts=/", "it is never formatted"},
        {image_, "; removable=0", "is not a removable device"},
        {folder, "; size=34359738368", "opening " + folder.string() + ": Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        WriteDeviceList(c.fields, c.device);
        auto result = FormatAsNobody(bus.address(), {}, c.device);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(Contains(result.out, c.reason)) << result.out;
        EXPECT_FALSE(Contains(result.out, "UDisks2")) << result.out;
        EXPECT_TRUE(Untouched());
    }
    EXPECT_TRUE(service.Calls().empty());
}

// A user who may open the device formats it directly: no D-Bus, and libsystemd is never loaded.
TEST(UDisksFormatDirect, TheDirectPathDoesNotLoadSdBus) {
    test::TempDir dir;
    const fs::path image = dir / "card.img";
    test::CreateSparseFile(image, kCardBytes);
    test::WriteFileBytes(dir / "devices.txt", "device=" + image.string() + "\n");
    auto result = test::RunProcess(
        test::KxcardPath(), {"format", image.string(), "--yes"},
        {{format::kFormatDevicesVariable, (dir / "devices.txt").string()},
         {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (dir / "no-such-socket").string()},
         {"LD_DEBUG", "libs"}});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_TRUE(Contains(result.err, "libc.so.6"));  // LD_DEBUG did list the libraries
    EXPECT_FALSE(Contains(result.err, "libsystemd")) << result.err;
    EXPECT_EQ(test::RunFatTool("fsck.fat", {"-n", image.string()}).exitCode, 0);
}

}  // namespace
}  // namespace kx
