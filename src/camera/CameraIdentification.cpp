/*
 * Identifies the camera a card belongs to from files on the card, and writes nothing to it.
 * IdentifyCard prefers the card's version file, read as INI with any byte-order mark skipped in
 * memory. Without that file it falls back to the fixed binary header of setup.cfg from two other
 * models. IdentifySettings reads the same version file with byte-bounded reads, but only after
 * checking that the file is readable (and writable for editing). It accepts only the models the
 * settings dialog edits, turns the version text into a number and builds the dialog title from the
 * model cut.
 */
#include "camera/CameraIdentification.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "camera/CameraConfigFile.h"
#include "camera/CameraPaths.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/IniFile.h"
#include "platform/Utf8Text.h"

namespace kx {
namespace {

// Buffer sizes of the identification reads, terminator included.
constexpr std::size_t kFirmwareTextBuffer = 7;
// One less than this is the limit: 14 characters for the reads in IdentifyCard, 14 bytes for the
// reads in IdentifySettings.
constexpr std::size_t kIdentityTextBuffer = 15;
// The other models' model text keeps at most 15 characters, counted after its Latin-1 to UTF-8
// conversion.
constexpr std::size_t kOtherModelTextBuffer = 16;

// The number of characters ModelCut keeps.
constexpr std::size_t kModelCutLength = 7;

// The header of setup.cfg on cards of the two other camera models (little-endian numbers).
constexpr std::size_t kOtherModelHeaderBytes = 64;
constexpr std::size_t kOtherModelTextBytes = 32;
constexpr std::size_t kOtherModelMajorOffset = 32;
constexpr std::size_t kOtherModelMinorOffset = 36;
constexpr std::size_t kOtherModelPatchOffset = 40;
constexpr std::size_t kOtherModelLanguageOffset = 44;
// Each is compared as a prefix of the model text in the header's first 32 bytes.
constexpr std::string_view kOtherModelPrefixes[] = {"QT8800S", "QT350"};
// Indexed by the little-endian value at kOtherModelLanguageOffset; an index of 4 or more leaves
// the language empty.
constexpr std::string_view kOtherModelLanguages[] = {"English", "China", "Russian", "Japan"};

// The models the settings dialog edits, each compared over its whole length (any suffix may
// follow). All of them share one model descriptor.
constexpr std::string_view kSettingsModels[] = {"VO KX-TMC2", "VO KX-TMH5", "VO KX-TMQ4",
                                                "ZEL KX-TMW8"};
// Compared with the whole "firmware" / "opt" text of the version file, not as a prefix.
constexpr std::string_view kVoiceHiddenOption = "sg";

// version.bin as an INI document. A leading UTF-8 byte-order mark is skipped in memory (the
// file itself is never written here). An unreadable file reads as empty.
IniFile ReadVersionFile(const std::filesystem::path& path) {
    // A missing or unreadable file gives no bytes, so every later lookup falls back to its empty
    // default.
    std::string bytes = ReadWholeFile(path).value_or("");
    std::string_view text = bytes;
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    return IniFile::FromBytes(text);
}

// A wide-text read: at most bufferSize - 1 characters.
std::string ReadCharacters(const IniFile& file, std::string_view section, std::string_view key,
                           std::size_t bufferSize) {
    // The limit counts characters, so the result may hold more than bufferSize - 1 bytes.
    return std::string(FirstCharacters(file.Find(section, key).value_or(""), bufferSize - 1));
}

// A narrow-text read: at most bufferSize - 1 bytes, not ending inside a character.
std::string ReadBytes(const IniFile& file, std::string_view section, std::string_view key,
                      std::size_t bufferSize) {
    // The cut is by bytes on a UTF-8 boundary: with bufferSize 15, a text whose 14th byte starts a
    // two-byte character keeps only 13 bytes.
    return std::string(CutUtf8(file.Find(section, key).value_or(""), bufferSize - 1));
}

// Accepts the 64-byte header only when its model text starts with one of the known prefixes;
// everything else gives nothing.
std::optional<CardIdentity> IdentifyOtherModel(const std::filesystem::path& setupFile) {
    std::ifstream in(setupFile, std::ios::binary);
    if (!in) return std::nullopt;
    std::array<unsigned char, kOtherModelHeaderBytes> header{};  // bytes past the end read as 0
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    // A short file is not an error here: in.read then sets only failbit, and the zero-initialised
    // array supplies the missing bytes. Only a hard read error (badbit) refuses the file.
    if (in.bad()) return std::nullopt;

    // The model text ends at its first zero byte, and never runs past its 32 bytes.
    const auto* text = reinterpret_cast<const char*>(header.data());
    // strnlen stops at 32 bytes even when no zero byte ends the text.
    const std::string_view model(text, ::strnlen(text, kOtherModelTextBytes));
    bool known = false;
    for (std::string_view prefix : kOtherModelPrefixes) known = known || model.starts_with(prefix);
    if (!known) return std::nullopt;

    CardIdentity identity;
    char firmware[40];
    // Major 1, minor 2 and patch 3 in the header give "1.2.3"; the 40-byte buffer holds three full
    // 32-bit decimals with their dots.
    std::snprintf(firmware, sizeof firmware, "%u.%u.%u",
                  static_cast<unsigned>(Le32(header.data() + kOtherModelMajorOffset)),
                  static_cast<unsigned>(Le32(header.data() + kOtherModelMinorOffset)),
                  static_cast<unsigned>(Le32(header.data() + kOtherModelPatchOffset)));
    identity.firmware = firmware;
    // The header text is converted from Latin-1 first, then cut to 15 characters.
    identity.model = std::string(FirstCharacters(Latin1ToUtf8(model), kOtherModelTextBuffer - 1));
    std::uint32_t language = Le32(header.data() + kOtherModelLanguageOffset);
    if (language < std::size(kOtherModelLanguages))
        identity.language = std::string(kOtherModelLanguages[language]);
    return identity;
}

// starts_with lets a suffix follow each name, as the region letter does in "VO KX-TMQ4A".
bool IsSettingsModel(std::string_view model) {
    for (std::string_view known : kSettingsModels)
        if (model.starts_with(known)) return true;
    return false;
}

}  // namespace

// Works in characters, not bytes. "VO KX-TMQ4A" has 11 characters: end is 10 and begin is 3,
// giving characters 3..9, "KX-TMQ4". A 5-character text gives end 4 and begin 0, so its first four
// characters. An empty text returns before end could wrap below zero.
std::string ModelCut(std::string_view model) {
    const std::size_t length = CharacterCount(model);
    if (length == 0) return {};
    const std::size_t end = length - 1;  // the last character is dropped
    const std::size_t begin = end > kModelCutLength ? end - kModelCutLength : 0;
    return std::string(CharacterRange(model, begin, end - begin));
}

// Whenever the version file exists it wins, even if it cannot be read or names no model: every
// field is then empty, yet an identity is still returned. setup.cfg is tried only without it.
std::optional<CardIdentity> IdentifyCard(const std::filesystem::path& cardRoot) {
    const std::filesystem::path versionFile = VersionFilePath(cardRoot);
    std::error_code error;
    // An error from exists counts as absence, so the setup.cfg path is tried.
    if (std::filesystem::exists(versionFile, error)) {
        const IniFile file = ReadVersionFile(versionFile);
        CardIdentity identity;
        identity.firmware = ReadCharacters(file, "firmware", "version", kFirmwareTextBuffer);
        // The model is stored as its model cut; the firmware text keeps at most 6 characters.
        identity.model = ModelCut(ReadCharacters(file, "firmware", "model", kIdentityTextBuffer));
        identity.language = ReadCharacters(file, "firmware", "language", kIdentityTextBuffer);
        identity.option = ReadCharacters(file, "local", "option", kIdentityTextBuffer);
        return identity;
    }
    return IdentifyOtherModel(OtherModelFilePath(cardRoot));
}

std::optional<SettingsIdentity> IdentifySettings(const std::filesystem::path& cardRoot,
                                                 SettingsUse use) {
    if (cardRoot.empty()) return std::nullopt;
    const std::filesystem::path versionFile = VersionFilePath(cardRoot);
    // Editing needs IsReadableAndWritable. Reading needs only a regular file this process may
    // read, so a write-protected card can still be shown.
    const bool usable = use == SettingsUse::Edit ? IsReadableAndWritable(versionFile)
                                                 : std::filesystem::is_regular_file(versionFile) &&
                                                       ::access(versionFile.c_str(), R_OK) == 0;
    if (!usable) return std::nullopt;

    const IniFile file = ReadVersionFile(versionFile);
    SettingsIdentity identity;
    identity.descriptor.card = cardRoot;
    identity.descriptor.firmwareVersion =
        FirmwareVersionNumber(ReadBytes(file, "firmware", "version", kIdentityTextBuffer));
    identity.model = ReadBytes(file, "firmware", "model", kIdentityTextBuffer);
    identity.language = ReadBytes(file, "firmware", "language", kIdentityTextBuffer);
    const std::string option = ReadBytes(file, "firmware", "opt", kIdentityTextBuffer);

    // The model is checked only after all reads, so a card of another model is refused even when
    // its version file is readable.
    if (!IsSettingsModel(identity.model)) return std::nullopt;
    identity.descriptor.voiceRecordHidden = option == kVoiceHiddenOption;
    // Model "VO KX-TMQ4A" with version 1002 gives "KX-TMQ4  V1.002".
    identity.title =
        ModelCut(identity.model) + "  " + FirmwareVersionLabel(identity.descriptor.firmwareVersion);
    return identity;
}

// stat refuses anything but a regular file. The permission-bit test refuses a file that no one may
// write, even where access would pass for a privileged user. access then checks this process's
// real rights.
bool IsReadableAndWritable(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return ::access(path.c_str(), R_OK | W_OK) == 0;
}

}  // namespace kx
