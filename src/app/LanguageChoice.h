#pragma once
// The viewer's language: "japan" unless `--language NAME` or the [setup] key "language" of
// setup.ini names an installed lng/NAME.dat (the key is read when present, never written).
#include <QStringList>
#include <filesystem>
#include <string>

namespace kx {

inline constexpr const char* kLanguageOption = "--language";
inline constexpr const char* kLanguageKey = "language";

// The chosen language's name, or empty when neither choice names an installed language file.
// The option wins over the setting.
std::string ChosenLanguage(const QStringList& arguments, const std::string& setupValue,
                           const std::filesystem::path& programFolder);

}  // namespace kx
