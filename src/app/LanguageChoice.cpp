/*
 * Picks the language name from the command-line option, then the setup value, then the desktop's
 * language; the first two count only when installed in the program folder.
 */
#include "app/LanguageChoice.h"

namespace kx {

std::string ChosenLanguage(const QStringList& arguments, const std::string& setupValue,
                           const std::filesystem::path& programFolder,
                           const LocaleVariables& locale) {
    qsizetype at = arguments.indexOf(QLatin1String(kLanguageOption));
    // The option needs a following value: `--language` as the last argument is ignored, and an
    // uninstalled name falls through to the setting.
    if (at >= 0 && at + 1 < arguments.size()) {
        std::string option = arguments[at + 1].toStdString();
        if (IsLanguageInstalled(option, programFolder)) return option;
    }
    if (IsLanguageInstalled(setupValue, programFolder)) return setupValue;
    return DesktopLanguage(locale, programFolder);
}

}  // namespace kx
