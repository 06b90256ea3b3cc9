#pragma once
// The viewer's language: `--language NAME`, else the [setup] key "language" of setup.ini (read
// when present, never written), else the desktop's language (base/DesktopLanguage.h). A name
// counts only when lng/NAME.dat is installed.
#include <QStringList>
#include <filesystem>
#include <string>

#include "base/DesktopLanguage.h"

namespace kx {

inline constexpr const char* kLanguageOption = "--language";
inline constexpr const char* kLanguageKey = "language";

// The chosen language's name. The option wins over the setting, the setting over the desktop.
std::string ChosenLanguage(const QStringList& arguments, const std::string& setupValue,
                           const std::filesystem::path& programFolder,
                           const LocaleVariables& locale);

}  // namespace kx
