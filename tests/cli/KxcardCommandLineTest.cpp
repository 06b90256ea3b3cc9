/*
 * Checks kxcard's command-line surface by running the built program. Every subcommand and nested
 * helper command must answer --help with its own usage line and name its arguments and options.
 * The top-level help must list each subcommand and give the units of the output fields. --verbose
 * must be accepted in any position. A bad option value must exit with status 2, name the option,
 * and leave files untouched.
 */
#include <gtest/gtest.h>

#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace kx {
namespace {

TEST(KxcardCommandLine, EverySubcommandHasItsOwnHelp) {
    struct Case {
        std::vector<std::string> command;
        std::vector<std::string> shown;  // its arguments and options
    };
    // Each command is paired with words its help must contain; an empty list checks only the usage
    // line. Nested commands such as camera get are passed as two words before --help.
    const Case cases[] = {
        {{"version"}, {}},
        {{"text"}, {"KEY", "SECTION", "--program-dir", "--language"}},
        {{"scan"}, {"DIR", "--probe", "--summary"}},
        {{"daymap"}, {"DIR"}},
        {{"cards"}, {"--volumes", "--settings-dir"}},
        {{"copy"}, {"DIR", "NAME", "DEST"}},
        {{"delete"}, {"DIR", "NAME"}},
        {{"devices"}, {}},
        {{"format"}, {"TARGET", "--yes", "--sector-size", "--partition", "--program-dir"}},
        {{"info"}, {"FILE"}},
        {{"samples"}, {"FILE", "--track", "needed for an MP4"}},
        {{"repair"}, {"FILE"}},
        {{"export"}, {"SRC", "OUT", "--from", "--to", "--no-sound", "--front", "--rear"}},
        {{"gps"}, {"FILE", "--format", "--at"}},
        {{"accel"}, {"FILE"}},
        {{"play"}, {"FILE", "--rear", "--speed", "--start", "--script", "--fast"}},
        {{"mkdemo"}, {"DIR", "--seconds", "--size", "--rear-size", "--hevc", "--single"}},
        {{"avi-demo"}, {"OUT_DIR", "--seconds"}},
        {{"camera"}, {"identify", "get", "put"}},
        {{"camera", "get"}, {"ROOT", "--show-password"}},
        {{"camera", "put"}, {"ROOT", "FILE"}},
        {{"password"}, {"encode", "decode"}},
        {{"password", "encode"}, {"TEXT"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = c.command;
        words.push_back("--help");
        std::string name = "kxcard";
        // The expected usage line names the full command path, such as kxcard camera get, followed
        // by a space.
        for (const std::string& word : c.command) name += " " + word;
        auto result = test::RunProcess(test::KxcardPath(), words);
        EXPECT_EQ(result.exitCode, 0) << name << ": " << result.err;
        EXPECT_NE(result.out.find("Usage: " + name + " "), std::string::npos) << result.out;
        for (const std::string& shown : c.shown)
            EXPECT_NE(result.out.find(shown), std::string::npos) << name << ": " << shown;
    }
    auto overview = test::RunProcess(test::KxcardPath(), {"--help"});
    EXPECT_EQ(overview.exitCode, 0);
    // The top-level help must list each subcommand indented by two spaces and followed by a space.
    // For nested cases only the first word is looked for, so camera and password are checked more
    // than once.
    for (const Case& c : cases)
        EXPECT_NE(overview.out.find("  " + c.command.front() + " "), std::string::npos)
            << c.command.front();
}

TEST(KxcardCommandLine, HelpSaysTheUnitsOfTheMembers) {
    struct Case {
        std::vector<std::string> command;
        std::vector<std::string> shown;
    };
    // An empty command asks for the top-level help, which must carry --verbose and the units
    // shared by several commands.
    const Case cases[] = {
        {{},
         {"--verbose", "1/100 s since midnight of the camera's clock", "knots", "milliseconds"}},
        {{"gps"}, {"1/100 s since midnight", "knots", "without GPS"}},
        {{"accel"}, {"milliseconds from the recording's start"}},
        {{"format"}, {"bytesPerSector", "totalSectors", "fatSectors", "clusters"}},
        {{"cards"}, {"record_folder", "null"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = c.command;
        words.push_back("--help");
        auto result = test::RunProcess(test::KxcardPath(), words);
        EXPECT_EQ(result.exitCode, 0) << words.front();
        for (const std::string& shown : c.shown)
            EXPECT_NE(result.out.find(shown), std::string::npos) << words.front() << ": " << shown;
    }
}

// --verbose belongs to every command, before or after its words, helper commands too; after
// "--" it is an argument like any other.
TEST(KxcardCommandLine, VerboseIsAcceptedAnywhere) {
    // Each case must exit 0 and print something, whether --verbose comes before the subcommand,
    // after it, or after a helper command's own argument.
    for (auto words : std::vector<std::vector<std::string>>{
             {"--verbose", "version"},
             {"version", "--verbose"},
             {"--verbose", "password", "encode", "x"},
             {"password", "encode", "y", "--verbose"},
         }) {
        auto result = test::RunProcess(test::KxcardPath(), words);
        EXPECT_EQ(result.exitCode, 0) << words.front() << " " << words[1] << ": " << result.err;
        EXPECT_FALSE(result.out.empty()) << words.front() << " " << words[1];
    }
    // After --, the word --verbose is the TEXT to encode. The command must therefore still succeed
    // and print its JSON with a protected field.
    auto encoded = test::RunProcess(test::KxcardPath(), {"password", "encode", "--", "--verbose"});
    EXPECT_EQ(encoded.exitCode, 0) << encoded.err;
    EXPECT_NE(encoded.out.find("\"protected\""), std::string::npos) << encoded.out;
}

TEST(KxcardCommandLine, ABadValueNamesItsOption) {
    // A file with a recording's name but junk content lets every case reach option checking
    // without real media. The folder is never created.
    test::TempDir dir;
    const std::string file = (dir / "20190412_153010_NF.mp4").string();
    test::WriteFileBytes(file, "not a movie");
    const std::string folder = (dir / "card").string();
    struct Case {
        std::vector<std::string> words;
        const char* option;
    };
    // Each value is malformed in its own way: a leading space, a plus sign, hex, a fraction, a
    // unit suffix, or the letter O in place of a zero. Standard error must contain kxcard:
    // followed by the option's name.
    const Case cases[] = {
        {{"text", "key", "3"}, "SECTION"},
        {{"format", file, "--yes", "--partition", "5"}, "--partition"},
        {{"format", file, "--yes", "--sector-size", "512b"}, "--sector-size"},
        {{"samples", file, "--track", "-1"}, "--track"},
        {{"export", file, (dir / "out.mp4").string(), "--from", " 1", "--to", "2"}, "--from"},
        {{"export", file, (dir / "out.mp4").string(), "--from", "0", "--to", "2.5"}, "--to"},
        {{"gps", file, "--at", "12x"}, "--at"},
        {{"gps", file, "--format", "svg"}, "--format"},
        {{"play", file, "--speed", "+1"}, "--speed"},
        {{"play", file, "--start", "0x10"}, "--start"},
        {{"play", file, "--script", "1s:pause"}, "--script"},
        {{"mkdemo", folder, "--seconds", "186"}, "--seconds"},
        {{"mkdemo", folder, "--size", "640x48O"}, "--size"},
        {{"mkdemo", folder, "--rear-size", "15x16"}, "--rear-size"},
        {{"avi-demo", folder, "--seconds", "3x"}, "--seconds"},
    };
    for (const Case& c : cases) {
        auto result = test::RunProcess(test::KxcardPath(), c.words);
        // Status 2 marks a refused argument, apart from the 1 that a failed command returns
        // elsewhere in these tests.
        EXPECT_EQ(result.exitCode, 2) << c.option << ": " << result.err;
        EXPECT_EQ(result.out, "") << c.option;
        EXPECT_NE(result.err.find(std::string("kxcard: ") + c.option), std::string::npos)
            << result.err;
    }
    // A refused value must stop the command before any work is done. So mkdemo made no folder,
    // export wrote no output, and format with --yes left the file as it was.
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.mp4"));
    EXPECT_EQ(test::ReadFileBytes(file), "not a movie");
}

}  // namespace
}  // namespace kx
