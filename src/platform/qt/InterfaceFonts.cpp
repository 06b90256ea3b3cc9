/*
 * Builds the viewer's three interface fonts from a family list and a pixel height chosen by
 * language and display scale, and hands them out by role from one shared instance. Select rebuilds
 * all three fonts together. It returns early only when fonts already exist and both the previous
 * and the new language are non-Korean; selecting Korean always rebuilds.
 */
#include "platform/qt/InterfaceFonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace kx {
namespace {

QStringList Families(bool korean) {
    // "MS Shell Dlg" is the desktop's sans face; Noto CJK supplies the Japanese and Korean
    // glyph shapes.
    if (korean) return {QStringLiteral("Noto Sans CJK KR"), QStringLiteral("sans-serif")};
    // The non-Korean list puts the platform's general system font first, with Noto Sans CJK JP
    // behind it for the glyphs that font lacks.
    QString sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return {sans, QStringLiteral("Noto Sans CJK JP")};
}

QFont MakeFont(const QStringList& families, int weight, int pixelHeight) {
    QFont font;
    font.setFamilies(families);
    // The numbers Select passes, 700 and 400, are the values of QFont::Bold and QFont::Normal in
    // Qt 6.
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setPixelSize(pixelHeight);
    return font;
}

}  // namespace

int InterfaceFonts::PixelHeight(bool korean, int displayScale) {
    // Any scale below 2, including 0 or a negative value, gives 13 pixels. Scale 2 or more gives
    // 23 for Korean and 27 for the other set.
    if (displayScale < 2) return 13;
    return korean ? 23 : 27;
}

void InterfaceFonts::Select(std::string_view language, int displayScale) {
    bool korean = language == "korea";
    if (created_ && korean == korean_ && !korean) return;
    korean_ = korean;
    created_ = true;
    QStringList families = Families(korean);
    int height = PixelHeight(korean, displayScale);
    bold_ = MakeFont(families, 700, height);
    normal_ = MakeFont(families, 400, height);
    normal2_ = MakeFont(families, 400, height);
}

const QFont& InterfaceFonts::Font(FontRole role) const {
    switch (role) {
        case FontRole::Bold:
            return bold_;
        case FontRole::Normal2:
            return normal2_;
        case FontRole::Normal:
            break;
    }
    // A role value outside the enum also falls through to the normal font.
    return normal_;
}

InterfaceFonts& ViewerFonts() {
    // A function-local static, built on the first call and shared by every caller until the
    // program exits.
    static InterfaceFonts fonts;
    return fonts;
}

}  // namespace kx
