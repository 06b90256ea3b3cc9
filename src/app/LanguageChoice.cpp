#include "app/LanguageChoice.h"

namespace kx {

std::string ChosenLanguage(const QStringList& arguments, const std::string& setupValue,
                           const std::filesystem::path& programFolder) {
    std::string name = setupValue;
    qsizetype at = arguments.indexOf(QLatin1String(kLanguageOption));
    if (at >= 0 && at + 1 < arguments.size()) name = arguments[at + 1].toStdString();
    // A plain file name only: nothing outside the lng folder is ever read.
    if (name.empty() || name.find_first_of("/\\.") != std::string::npos) return {};
    std::error_code error;
    if (!std::filesystem::is_regular_file(programFolder / "lng" / (name + ".dat"), error))
        return {};
    return name;
}

}  // namespace kx
