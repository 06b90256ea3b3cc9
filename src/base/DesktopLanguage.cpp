/*
 * Turns the locale environment into the name of one of the viewer's language files.
 * DesktopLanguage picks one locale string by precedence. LocaleLanguageCode cuts it to a
 * lower-case code of two or three letters, and LanguageNameForCode maps that code through the
 * table to a language name. IsLanguageInstalled then checks that lng/<name>.dat exists before the
 * name is used. InstalledLanguages lists those files and filters them with the same check.
 */
#include "base/DesktopLanguage.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace kx {
namespace {

// ISO 639-1 codes of the camera's languages; Norwegian is written three ways.
constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kLanguageCodes = {{
    {"ko", "korea"},
    {"en", "english"},
    {"ru", "russian"},
    {"ja", "japan"},
    {"zh", "china"},
    {"de", "german"},
    {"fr", "french"},
    {"th", "thai"},
    {"id", "indonesian"},
    {"vi", "vietnamese"},
    {"es", "spain"},
    {"it", "italian"},
    {"nl", "dutch"},
    {"pl", "polish"},
    {"nb", "norwegian"},
    {"nn", "norwegian"},
    {"no", "norwegian"},
    {"fi", "finnish"},
}};

// An unset variable reads as empty, so DesktopLanguage treats it the same as a variable that is
// set but empty.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

LocaleVariables LocaleVariablesFromEnvironment() {
    return {Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")};
}

std::string LocaleLanguageCode(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
    // With no separator, find_first_of gives npos and the whole string is kept. "C" is too short
    // and "POSIX" too long, so both give empty, while "ja_JP.UTF-8" is cut at '_' to "ja".
    if (code.size() < 2 || code.size() > 3) return {};
    std::string lower;
    for (char c : code) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // Any character that is not a letter rejects the whole code, so "e1" gives empty.
        if (c < 'a' || c > 'z') return {};
        lower += c;
    }
    return lower;
}

std::string_view LanguageNameForCode(std::string_view code) {
    // The first match wins. "nb", "nn" and "no" all reach "norwegian", and an empty code matches
    // nothing.
    for (const auto& [each, name] : kLanguageCodes)
        if (each == code) return name;
    return {};
}

bool IsLanguageInstalled(std::string_view name, const std::filesystem::path& programFolder) {
    // An empty name, from a code with no table entry, fails here. Refusing '/', '\\' and '.' keeps
    // the name a single file stem inside lng.
    if (name.empty() || name.find_first_of("/\\.") != std::string_view::npos) return false;
    std::error_code error;
    // The error_code overload turns an access error into false instead of an exception.
    return std::filesystem::is_regular_file(programFolder / "lng" / (std::string(name) + ".dat"),
                                            error);
}

std::vector<std::string> InstalledLanguages(const std::filesystem::path& programFolder) {
    std::vector<std::string> names;
    std::error_code error;
    // A missing lng folder sets error and the loop runs zero times, giving an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(programFolder / "lng", error)) {
        if (entry.path().extension() != ".dat") continue;
        std::string name = entry.path().stem().string();
        // The stem is checked again, so "a.b.dat" (stem "a.b") and a directory named "x.dat" are
        // left out.
        if (IsLanguageInstalled(name, programFolder)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string DesktopLanguage(const LocaleVariables& locale,
                            const std::filesystem::path& programFolder) {
    // As the C library decides: the first variable that is set and not empty wins.
    const std::string* chosen = &locale.lang;
    // A set LC_ALL wins even when its language has no file; LANG is then not tried. For example,
    // with LC_ALL empty, LC_MESSAGES "de_DE@euro" and LANG "ja_JP.UTF-8", the code is "de" and the
    // result is "german" if lng/german.dat exists.
    if (!locale.lcAll.empty())
        chosen = &locale.lcAll;
    else if (!locale.lcMessages.empty())
        chosen = &locale.lcMessages;
    std::string_view name = LanguageNameForCode(LocaleLanguageCode(*chosen));
    if (IsLanguageInstalled(name, programFolder)) return std::string(name);
    return std::string(kFallbackLanguage);
}

}  // namespace kx
