#pragma once
// The desktop's language as one of the viewer's language files: the locale variables name a
// language code ("ja_JP.UTF-8" is "ja"), one table maps the camera's language names to codes,
// and a language without an installed file falls back to English.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

inline constexpr std::string_view kFallbackLanguage = "english";

// The locale variables that name the language of messages, in the order they take effect.
struct LocaleVariables {
    std::string lcAll;
    std::string lcMessages;
    std::string lang;
};
LocaleVariables LocaleVariablesFromEnvironment();

// The language code of a locale name ("ja_JP.UTF-8", "de_DE@euro", "fi"), lower case; empty for
// "C", "POSIX" and anything that names no language.
std::string LocaleLanguageCode(std::string_view locale);

// The camera's language name for a language code ("ja" is "japan"), or empty for none.
std::string_view LanguageNameForCode(std::string_view code);

// The file of an installed language: <programFolder>/lng/<name>.dat. Only plain names are
// accepted, so nothing outside the lng folder is ever read.
bool IsLanguageInstalled(std::string_view name, const std::filesystem::path& programFolder);

// The names of the installed language files, sorted.
std::vector<std::string> InstalledLanguages(const std::filesystem::path& programFolder);

// The desktop's language: the language of the first set locale variable (LC_ALL, LC_MESSAGES,
// LANG) when its file is installed, otherwise English.
std::string DesktopLanguage(const LocaleVariables& locale,
                            const std::filesystem::path& programFolder);

}  // namespace kx
