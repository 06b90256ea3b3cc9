/*
 * Runs the built kxcard program as a child process and checks what its version and text
 * subcommands print and return. The text tests build a throwaway program folder with an lng
 * subfolder of .dat language files. They then look up a key in a section and compare standard
 * output, standard error and exit status. Bad argument lists must fail with a message.
 */
#include <gtest/gtest.h>

#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace kx {
namespace {

TEST(Kxcard, VersionPrintsOneJsonObject) {
    for (const char* word : {"version", "--version"}) {
        auto result = test::RunProcess(kx::test::KxcardPath(), {word});
        EXPECT_EQ(result.exitCode, 0) << word;
        // The subcommand and the option form print the same single JSON line.
        EXPECT_EQ(result.out, "{\"program\":\"KX-TMQ4_Viewer\",\"version\":\"1.05\"}\n") << word;
    }
}

TEST(Kxcard, TextPrintsTheLookupWithItsLineBreaks) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "lng");
    // The value holds a backslash followed by n as two characters, and the lookup turns it into a
    // CRLF line break, as the expected output shows.
    test::WriteFileBytes(dir / "lng" / "english.dat", "[message]\nmsg=one\\ntwo\n");
    auto result = test::RunProcess(
        kx::test::KxcardPath(),
        {"text", "msg", "1", "--program-dir", dir.path().string(), "--language", "english"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "one\r\ntwo\n");

    // With section 2 the key is not found, and the key itself is printed back.
    auto missing = test::RunProcess(
        kx::test::KxcardPath(),
        {"text", "msg", "2", "--program-dir", dir.path().string(), "--language", "english"});
    EXPECT_EQ(missing.out, "msg\n");
}

TEST(Kxcard, TextInALanguageNotInstalledNamesTheInstalledOnes) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "lng");
    test::WriteFileBytes(dir / "lng" / "english.dat", "[message]\nmsg=one\n");
    test::WriteFileBytes(dir / "lng" / "german.dat", "[message]\nmsg=eins\n");
    struct Case {
        const char* language;
        const char* expected;  // in the message
    };
    // A name that climbs out of the lng folder counts as an unknown language. The empty entry adds
    // no --language, so the default japan is looked up, and it is not in this folder.
    const Case cases[] = {
        {"klingon", "installed: english, german"},
        {"../lng/english", "installed: english, german"},
        {"", "language japan is not installed"},  // the default
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"text", "msg", "1", "--program-dir", dir.path().string()};
        if (*c.language) words.insert(words.end(), {"--language", c.language});
        auto result = test::RunProcess(kx::test::KxcardPath(), words);
        EXPECT_EQ(result.exitCode, 1) << c.language;
        EXPECT_EQ(result.out, "") << c.language;
        EXPECT_NE(result.err.find(c.expected), std::string::npos) << result.err;
    }
    // A program folder with no language files at all gets a message of its own.
    test::TempDir empty;
    auto none = test::RunProcess(
        kx::test::KxcardPath(),
        {"text", "msg", "1", "--program-dir", empty.path().string(), "--language", "english"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("no language files"), std::string::npos) << none.err;
}

TEST(Kxcard, TextDefaultsToTheInstalledJapaneseFile) {
    // No --program-dir is given, so the installed Japanese file must be found. The only check is
    // that the key was translated and not echoed back.
    auto result = test::RunProcess(kx::test::KxcardPath(), {"text", "map_not_connected", "2"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out, "map_not_connected\n");
}

TEST(Kxcard, BadArgumentsFailWithAMessage) {
    // Each list is wrong in its own way: a missing section, section value 3, an unknown option, an
    // unknown subcommand, and no subcommand at all.
    for (auto words : std::vector<std::vector<std::string>>{{"text", "key"},
                                                            {"text", "key", "3"},
                                                            {"text", "k", "0", "--bogus"},
                                                            {"nosuch"},
                                                            {}}) {
        auto result = test::RunProcess(kx::test::KxcardPath(), words);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_FALSE(result.err.empty());
    }
}

}  // namespace
}  // namespace kx
