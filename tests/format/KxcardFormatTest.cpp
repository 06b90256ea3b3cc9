// kxcard devices and kxcard format from the outside, with a fake device list where devices
// are involved (KX_FORMAT_DEVICES), so no test ever reaches a real device.
#include <gtest/gtest.h>

#include "FormatPeers.h"
#include "format/FormatTargets.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// A sparse image whose first MiB holds a pattern, so that a refusal can be seen to leave it.
std::string MakeImage(const fs::path& path, std::uint64_t bytes) {
    test::CreateSparseFile(path, bytes);
    // 1 << 20 gives a 1 MiB pattern, and the caller keeps it to check that a refusal left the
    // image alone.
    std::string head = test::PatternBytes(1 << 20, 9);
    test::WriteRange(path, 0, head);
    return head;
}

test::ProcessResult Format(const std::vector<std::string>& words,
                           const std::map<std::string, std::string>& environment = {}) {
    // Every call gets "format" as the first word of kxcard's arguments.
    std::vector<std::string> arguments{"format"};
    arguments.insert(arguments.end(), words.begin(), words.end());
    return test::RunProcess(kx::test::KxcardPath(), arguments, environment);
}

TEST(KxcardFormat, FormatsAnImageFile) {
    test::TempDir dir;
    const fs::path image = dir / "card.img";
    // 62'500'000 sectors of 512 bytes, that is 32,000,000,000 bytes.
    MakeImage(image, 62'500'000ull * 512);
    auto result = Format({image.string(), "--yes"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string prefix =
        R"({"ok":true,"S":512,"T":62500000,"F":3815,"C":488221,"bytesPerSector":512,)"
        R"("totalSectors":62500000,"fatSectors":3815,"clusters":488221,)"
        R"("serial":")";
    ASSERT_TRUE(result.out.starts_with(prefix)) << result.out;
    // The 9 characters are four, a dash and four more; the output must end right after them with
    // the closing quote and brace.
    const std::string serial = result.out.substr(prefix.size(), 9);  // "XXXX-XXXX"
    EXPECT_EQ(result.out.substr(prefix.size() + 9), "\"}\n");
    EXPECT_EQ(serial[4], '-');
    EXPECT_EQ(test::RunFatTool("fsck.fat", {"-n", image.string()}).exitCode, 0);
    auto info = test::RunFatTool("minfo", {"-i", image.string()});
    // minfo prints the serial without the dash, so the two halves are joined for the comparison.
    EXPECT_NE(info.out.find("serial number: " + serial.substr(0, 4) + serial.substr(5)),
              std::string::npos)
        << info.out;

    const fs::path large = dir / "large.img";
    MakeImage(large, 64ull << 30);
    // With 4096-byte sectors, 64 GiB / 4096 = 16777216 sectors, the T and totalSectors the output
    // must report.
    auto fourK = Format({large.string(), "--yes", "--sector-size", "4096"});
    EXPECT_EQ(fourK.exitCode, 0) << fourK.err;
    EXPECT_NE(fourK.out.find(R"("S":4096,"T":16777216,"F":128,"C":131069,"bytesPerSector":4096,)"
                             R"("totalSectors":16777216,"fatSectors":128,"clusters":131069)"),
              std::string::npos)
        << fourK.out;
    EXPECT_EQ(test::RunFatTool("fsck.fat", {"-n", large.string()}).exitCode, 0);
}

TEST(KxcardFormat, RefusesWithoutYesAndOnSmallCards) {
    test::TempDir dir;
    struct Case {
        std::uint64_t sectors;
        std::vector<std::string> extra;
        const char* reason;
    };
    // The first case lacks --yes; the next two are small images refused with their cluster counts
    // named; the last asks for a partition of an image that has no MBR.
    const Case cases[] = {
        {62'500'000, {}, "--yes"},
        {7'744'512, {"--yes"}, "60496 clusters"},
        {8'388'608, {"--yes"}, "65527 clusters"},
        {62'500'000, {"--yes", "--partition", "1"}, "no MBR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const fs::path image = dir / "card.img";
        const std::string head = MakeImage(image, c.sectors * 512);
        std::vector<std::string> words{image.string()};
        words.insert(words.end(), c.extra.begin(), c.extra.end());
        auto result = Format(words);
        // Each refusal exits with 1, gives a JSON reason on stdout and a message on stderr, and
        // leaves the pattern head unchanged.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.out.starts_with(R"({"ok":false,"reason":")")) << result.out;
        EXPECT_NE(result.out.find(c.reason), std::string::npos) << result.out;
        EXPECT_FALSE(result.err.empty());
        EXPECT_TRUE(test::ReadRange(image, 0, head.size()) == head);
    }
}

TEST(KxcardFormat, PartitionOfAnMbrImage) {
    test::TempDir dir;
    const fs::path image = dir / "card.img";
    // A 2048-sector gap before a 62,500,000-sector partition, so the partition has the same size
    // as the whole image in FormatsAnImageFile and must get the same T, F and C.
    test::CreateSparseFile(image, (2048ull + 62'500'000) * 512);
    test::WriteMbr(image, {{0x83, 2048, 62'500'000}});
    auto result = Format({image.string(), "--yes", "--partition", "1"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find(R"("T":62500000,"F":3815,"C":488221)"), std::string::npos);
    // The type byte of the first MBR entry, at offset 4 of the table that starts at byte 446, must
    // be rewritten from 0x83 to 0x0C.
    EXPECT_EQ(static_cast<std::uint8_t>(test::ReadRange(image, 446 + 4, 1)[0]), 0x0C);
}

// The formatter traces its refusal; kxcard says it once, naming the image, and lets the trace
// line through only when asked to be verbose.
TEST(KxcardFormat, ARefusalIsSaidOnceAndTheTraceOnlyWhenVerbose) {
    test::TempDir dir;
    const fs::path image = dir / "small.img";
    // The same too-small size as in the refusal cases, so the formatter refuses and writes its
    // trace line.
    MakeImage(image, 7'744'512ull * 512);
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose);
        std::vector<std::string> words{image.string(), "--yes"};
        // --verbose comes before the image path, so it is accepted at that position as well.
        if (verbose) words.insert(words.begin(), "--verbose");
        auto result = Format(words);
        EXPECT_EQ(result.exitCode, 1);
        const std::vector<std::string> lines = test::OutputLines(result.err);
        // Without --verbose stderr holds only kxcard's own line; with it, the formatter's trace
        // line comes first.
        ASSERT_EQ(lines.size(), verbose ? 2u : 1u) << result.err;
        EXPECT_TRUE(lines.back().starts_with("kxcard: " + image.string() + ": the volume has"))
            << result.err;
        if (verbose) EXPECT_TRUE(lines.front().starts_with("[FormatFat32(3)] ")) << result.err;
    }
}

TEST(KxcardFormat, DeviceListOffersAndRefuses) {
    test::TempDir dir;
    const fs::path card = dir / "card.img", fixed = dir / "fixed.img", system = dir / "system.img",
                   program = dir / "program.img";
    const std::string head = MakeImage(card, 62'500'000ull * 512);
    for (const fs::path& image : {fixed, system, program}) MakeImage(image, 62'500'000ull * 512);
    const fs::path list = dir / "devices.txt";
    test::WriteFileBytes(list,
                         "# card reader with the camera's card\n"
                         "device=" +
                             card.string() + "; label=KX-TMQ4; mounts=/media/card; free=123\n" +
                             "device=" + fixed.string() + "; removable=0\n" +
                             "device=" + system.string() + "; mounts=/\n" +
                             // the stick the program runs from
                             "device=" + program.string() +
                             "; mounts=" + test::BinDir().parent_path().string() + "\n");
    const std::map<std::string, std::string> environment{
        {format::kFormatDevicesVariable, list.string()}};

    auto devices = test::RunProcess(kx::test::KxcardPath(), {"devices"}, environment);
    EXPECT_EQ(devices.exitCode, 0) << devices.err;
    const std::string size = std::to_string(62'500'000ull * 512);
    // fixed.img is left out, and every size is the image file's own size because the list gives
    // none; a missing label reads "" and missing free space reads 0.
    EXPECT_EQ(devices.out,
              R"({"device":")" + card.string() + R"(","label":"KX-TMQ4","free":123,"size":)" +
                  size + R"(,"removable":true})" + "\n" + R"({"device":")" + system.string() +
                  R"(","label":"","free":0,"size":)" + size + R"(,"removable":true})" + "\n" +
                  R"({"device":")" + program.string() + R"(","label":"","free":0,"size":)" + size +
                  R"(,"removable":true})" + "\n");

    struct Case {
        fs::path device;
        std::string reason;
        bool rejectTexts;
    };
    // fixed.img is refused for not being removable; the system and program devices are refused for
    // what they hold, which also brings the English reject message.
    for (const Case& c :
         {Case{fixed, "not a removable device", false}, Case{system, "holds /", true},
          Case{program, "holds " + test::ProgramDir().string(), true}}) {
        SCOPED_TRACE(c.device);
        auto result = Format({c.device.string(), "--yes", "--language", "english"}, environment);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.out.find(c.reason), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find(R"("message":"The selected drive holds the system or this )"
                                  R"(program.\nIt will not be formatted.")") != std::string::npos,
                  c.rejectTexts)
            << result.out;
        EXPECT_TRUE(test::ReadRange(c.device, 0, head.size()) == head);  // untouched
    }

    // The card entry of the same list is formatted, so the refusals above came from the entries
    // themselves and not from the list.
    auto formatted = Format({card.string(), "--yes"}, environment);
    EXPECT_EQ(formatted.exitCode, 0) << formatted.out << formatted.err;
    EXPECT_EQ(test::RunFatTool("fsck.fat", {"-n", card.string()}).exitCode, 0);

    // Neither a device of the list nor an image file.
    auto character = Format({"/dev/null", "--yes"}, environment);
    EXPECT_EQ(character.exitCode, 1);
    EXPECT_NE(character.out.find("neither a block device nor an image file"), std::string::npos);
}

TEST(KxcardFormat, BadArguments) {
    test::TempDir dir;
    test::WriteFileBytes(dir / "devices.txt", "device=/x; colour=blue\n");
    // Each of these argument errors must exit with 2 and a message on stderr: no target, two
    // targets, a partition the parser refuses, a sector size that is not a number, an unknown
    // option, and devices with an extra word.
    for (auto words : std::vector<std::vector<std::string>>{{"format"},
                                                            {"format", "a", "b", "--yes"},
                                                            {"format", "a", "--partition", "9"},
                                                            {"format", "a", "--sector-size", "x"},
                                                            {"format", "a", "--bogus"},
                                                            {"devices", "x"}}) {
        auto result = test::RunProcess(kx::test::KxcardPath(), words);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_FALSE(result.err.empty());
    }
    auto badList =
        test::RunProcess(kx::test::KxcardPath(), {"devices"},
                         {{format::kFormatDevicesVariable, (dir / "devices.txt").string()}});
    // A list with an unknown key is an error of the list, not of the arguments, so the exit code
    // is 1 and the message names the key.
    EXPECT_EQ(badList.exitCode, 1);
    EXPECT_NE(badList.err.find("colour"), std::string::npos);
    auto missing =
        test::RunProcess(kx::test::KxcardPath(), {"format", (dir / "none.img").string(), "--yes"});
    // A missing image is refused with exit code 1, and its reason appears in the JSON on stdout.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.out.find("does not exist"), std::string::npos);
}

}  // namespace
}  // namespace kx
