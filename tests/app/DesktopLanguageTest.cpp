/*
 * These tests check that DesktopLanguage picks a language file name from LC_ALL, then LC_MESSAGES,
 * then LANG, falling back to english. They also check the code-to-name table and the listing of
 * installed files. A temporary program folder holds three language files and one unrelated file.
 */
#include "base/DesktopLanguage.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace kx {
namespace {

// A program folder with English, Japanese and German language files.
class DesktopLanguageTest : public testing::Test {
  protected:
    // notes.txt sits beside the .dat files so the listing test can show that only .dat files
    // count.
    void SetUp() override {
        std::filesystem::create_directory(program_ / "lng");
        for (const char* name : {"english", "japan", "german"})
            test::WriteFileBytes(program_ / "lng" / (std::string(name) + ".dat"), "[lable]\n");
        test::WriteFileBytes(program_ / "lng" / "notes.txt", "");
    }
    test::TempDir program_;
};

TEST_F(DesktopLanguageTest, TheFirstSetLocaleVariableNamesTheLanguage) {
    struct Case {
        LocaleVariables locale;
        const char* language;
    };
    // A set LC_ALL decides even when it is C, codes without an installed file give english, and a
    // value like ../japan is not taken as a file name.
    const Case cases[] = {
        {{"", "", "C.UTF-8"}, "english"},
        {{"", "", "ja_JP.UTF-8"}, "japan"},
        {{"", "", "ja"}, "japan"},
        {{"", "", "de_DE@euro"}, "german"},    // any installed file for its own code
        {{"", "", "fr_FR.UTF-8"}, "english"},  // no French file
        {{"", "", "nb_NO.UTF-8"}, "english"},  // a camera language without its file
        {{"", "", ""}, "english"},             // nothing set
        {{"", "", "POSIX"}, "english"},
        {{"C", "ja_JP.UTF-8", "ja_JP.UTF-8"}, "english"},  // LC_ALL wins
        {{"", "ja_JP.UTF-8", "en_GB.UTF-8"}, "japan"},     // then LC_MESSAGES
        {{"ja_JP.UTF-8", "en_GB.UTF-8", "C"}, "japan"},
        {{"", "", "../japan"}, "english"},
    };
    // The failure message prints the three variables so a failing case can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(DesktopLanguage(c.locale, program_.path()), c.language)
            << c.locale.lcAll << "|" << c.locale.lcMessages << "|" << c.locale.lang;
}

TEST_F(DesktopLanguageTest, CodesNameTheCameraLanguagesAndTheInstalledFilesAreListed) {
    EXPECT_EQ(LanguageNameForCode("ja"), "japan");
    EXPECT_EQ(LanguageNameForCode("ko"), "korea");
    EXPECT_EQ(LanguageNameForCode("zh"), "china");
    EXPECT_EQ(LanguageNameForCode("xx"), "");
    // The names come back sorted, without the .dat suffix, and without notes.txt.
    EXPECT_EQ(InstalledLanguages(program_.path()),
              (std::vector<std::string>{"english", "german", "japan"}));
}

}  // namespace
}  // namespace kx
