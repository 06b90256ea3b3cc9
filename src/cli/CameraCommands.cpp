/*
 * Implements kxcard's camera and password commands. camera get opens a card's settings without
 * writing (identify, then load) and prints each section of the record as JSON. camera put parses a
 * sequence of JSON objects in the same shape and checks every setting against its field and the
 * card's firmware. It then applies them to a loaded copy and rewrites only the sections whose
 * values changed, once the value rules and stored text lengths pass. Nothing is written until
 * every check has passed. The password commands convert one password between its plain and
 * protected forms, taking an argument that may look like an option.
 */
#include "cli/CameraCommands.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <type_traits>

#include "camera/CameraConfigFile.h"
#include "camera/CameraConfigKeys.h"
#include "camera/CameraIdentification.h"
#include "camera/CameraPaths.h"
#include "camera/ConfigValueRules.h"
#include "camera/CredentialProtection.h"
#include "cli/HelperPrograms.h"
#include "cli/Json.h"
#include "cli/JsonSequence.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"

namespace kx::cli {
namespace {

// Top-level members of "camera get" that describe the card rather than a setting; "camera put"
// accepts and ignores them so that the output of get can be fed back.
constexpr std::string_view kDescriptiveMembers[] = {"accepted", "title", "version", "voiceHidden"};
// get prints this boolean in place of the Wi-Fi password, and put skips it in that section, so
// get's output can be fed back without touching the password.
constexpr std::string_view kPasswordSetMember = "ap_pw_set";

void Warn(const std::string& message) {
    std::fprintf(stderr, "kxcard: warning: %s\n", message.c_str());
}

// The error_code overload returns false instead of throwing when the path cannot be examined.
bool IsDirectory(const std::string& root) {
    std::error_code error;
    return std::filesystem::is_directory(root, error);
}

// One section of the record as a JSON object; the password only when asked for.
Json SectionJson(const ConfigSection& section, const CameraConfig& config, int firmwareVersion,
                 bool showPassword) {
    Json object = Json::object();
    // Keys that KeyPresent rules out for this firmware are left out of the object.
    for (const ConfigKey& key : section.loadOrder) {
        if (!KeyPresent(key, firmwareVersion)) continue;
        std::visit(
            [&](auto member) {
                // field refers into config through the pointer-to-member held in key.field; the
                // text or integer branch is chosen at compile time from the field's type.
                const auto& field = config.*member;
                using Field = std::remove_cvref_t<decltype(field)>;
                if constexpr (IsFixedText<Field>::value) {
                    if (key.protectedPassword && !showPassword)
                        object[std::string(kPasswordSetMember)] = !field.empty();
                    else
                        object[std::string(key.name)] = field.view();
                } else {
                    // Integers are widened to int64 so every numeric field prints as a JSON
                    // number.
                    object[std::string(key.name)] = static_cast<std::int64_t>(field);
                }
            },
            key.field);
    }
    return object;
}

// A setting given to "camera put", checked against its field.
struct Change {
    // section holds the section table's name and key points at its ConfigKey. Only one of number
    // and text is meaningful, depending on the key's field type.
    std::string_view section;
    const ConfigKey* key = nullptr;
    std::int64_t number = 0;
    std::string text;
};

// A number written as an integer (no fraction, no exponent) that fits 64 bits.
std::optional<std::int64_t> JsonInteger(const Json& value) {
    // An unsigned JSON number above INT64_MAX, such as 9223372036854775808, is refused rather than
    // wrapped to a negative value.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    // Other values, a number written with a fraction included, give nothing.
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

std::optional<Change> CheckValue(const ConfigSection& section, const ConfigKey& key,
                                 const Json& value, int firmwareVersion, std::string& error) {
    const std::string where = std::string(section.name) + "." + std::string(key.name);
    // Checked first, so a key the firmware lacks is refused even when its value would be valid.
    if (!KeyPresent(key, firmwareVersion)) {
        error = where + " is not a setting of firmware " + FirmwareVersionLabel(firmwareVersion) +
                " (it needs V1.001 or later)";
        return std::nullopt;
    }
    Change change;
    change.section = section.name;
    change.key = &key;
    bool ok = std::visit(
        [&](auto member) {
            using Field = std::remove_cvref_t<decltype(std::declval<CameraConfig&>().*member)>;
            if constexpr (IsFixedText<Field>::value) {
                if (!value.is_string()) {
                    error = where + " must be a string";
                    return false;
                }
                const std::string& text = value.get_ref<const std::string&>();
                // The length-3 view keeps the zero character in the set. A zero byte would end the
                // stored text early, since view stops at the first zero.
                if (text.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos) {
                    error = where + " must not hold a line break or a zero character";
                    return false;
                }
                // An over-long text is refused here instead of being cut, as Assign would cut it.
                // The limit counts bytes, so ten two-byte characters count as 20.
                if (text.size() > Field::kCapacity) {
                    error = where + " holds at most " + std::to_string(Field::kCapacity) +
                            " bytes (" + std::to_string(text.size()) + " given)";
                    return false;
                }
                change.text = text;
                return true;
            } else {
                std::optional<std::int64_t> number = JsonInteger(value);
                if (!number) {
                    error = where + " must be an integer";
                    return false;
                }
                // For an 8-bit unsigned field, 300 is refused with "must lie in 0..255".
                if (*number < std::numeric_limits<Field>::min() ||
                    *number > std::numeric_limits<Field>::max()) {
                    error = where + " must lie in " +
                            std::to_string(std::numeric_limits<Field>::min()) + ".." +
                            std::to_string(std::numeric_limits<Field>::max());
                    return false;
                }
                change.number = *number;
                return true;
            }
        },
        key.field);
    if (!ok) return std::nullopt;
    return change;
}

// A linear lookup by exact, case-sensitive name over the section's keys.
const ConfigKey* FindKey(const ConfigSection& section, std::string_view name) {
    for (const ConfigKey& key : section.loadOrder)
        if (key.name == name) return &key;
    return nullptr;
}

const ConfigSection* FindSection(std::string_view name) {
    for (const ConfigSection& section : ConfigSections())
        if (section.name == name) return &section;
    return nullptr;
}

bool IsDescriptive(std::string_view name) {
    for (std::string_view member : kDescriptiveMembers)
        if (member == name) return true;
    return false;
}

// Every setting of every object, in the order given; nothing when one of them is not valid.
std::optional<std::vector<Change>> CheckInput(const std::vector<Json>& objects, int firmwareVersion,
                                              std::string& error) {
    std::vector<Change> changes;
    // The input may hold several objects. A later setting for the same key comes later in changes,
    // so it wins when the changes are applied.
    for (const Json& object : objects) {
        if (!object.is_object()) {
            error = "the input must hold JSON objects";
            return std::nullopt;
        }
        for (auto member = object.begin(); member != object.end(); ++member) {
            const std::string& sectionName = member.key();
            // get's descriptive members are skipped before the section lookup, so they never count
            // as unknown sections.
            if (IsDescriptive(sectionName)) continue;
            const ConfigSection* section = FindSection(sectionName);
            if (!section) {
                error = "unknown section " + sectionName;
                return std::nullopt;
            }
            const Json& members = member.value();
            if (!members.is_object()) {
                error = sectionName + " must be an object";
                return std::nullopt;
            }
            for (auto setting = members.begin(); setting != members.end(); ++setting) {
                const std::string& keyName = setting.key();
                // Skipped only in the Wi-Fi section; in any other section ap_pw_set is an unknown
                // key.
                if (section->flag == kSectionWifi && keyName == kPasswordSetMember) continue;
                const ConfigKey* key = FindKey(*section, keyName);
                if (!key) {
                    error = "unknown key " + sectionName + "." + keyName;
                    return std::nullopt;
                }
                std::optional<Change> change =
                    CheckValue(*section, *key, setting.value(), firmwareVersion, error);
                // The first invalid setting ends the check; CheckValue has already set error.
                if (!change) return std::nullopt;
                changes.push_back(std::move(*change));
            }
        }
    }
    return changes;
}

// Stores a change in the record. A text equal to the one shown keeps its stored bytes, so an
// unchanged password is not re-padded.
void Apply(const Change& change, CameraConfig& config) {
    std::visit(
        [&](auto member) {
            auto& field = config.*member;
            using Field = std::remove_reference_t<decltype(field)>;
            if constexpr (IsFixedText<Field>::value) {
                // Only the visible text is compared. Bytes left past the terminator therefore
                // survive when the same text is sent again, and SectionChanged does not flag the
                // section.
                if (field.view() != change.text) field.Assign(change.text);
            } else {
                // CheckValue already limited the number to the field's range, so the cast keeps
                // its value.
                field = static_cast<Field>(change.number);
            }
        },
        change.key->field);
}

// Whether any key of the section holds another value in after than in before.
bool SectionChanged(const ConfigSection& section, const CameraConfig& before,
                    const CameraConfig& after) {
    // Uses each field's operator==; for a text field that compares every stored byte, not only the
    // visible text.
    for (const ConfigKey& key : section.saveOrder) {
        bool changed =
            std::visit([&](auto member) { return !(before.*member == after.*member); }, key.field);
        if (changed) return true;
    }
    return false;
}

// The bytes a text key holds; 0 for a number.
std::size_t TextCapacity(const ConfigKey& key) {
    // A text key gives its kCapacity and a number gives 0, which is how callers tell the two
    // apart.
    return std::visit(
        [](auto member) -> std::size_t {
            using Field = std::remove_cvref_t<decltype(std::declval<CameraConfig&>().*member)>;
            if constexpr (IsFixedText<Field>::value) return Field::kCapacity;
            return 0;
        },
        key.field);
}

// Why the changes cannot be written, if they cannot: a new value outside its key's values (a
// value the file already holds is kept as it is), or a text of the file too long for its field
// in a section that would be rewritten (it would come back cut short).
std::optional<std::string> RefusedChange(const std::vector<Change>& changes,
                                         const CameraConfig& loaded, const CameraConfig& changed,
                                         unsigned flags,
                                         const std::filesystem::path& settingsFile) {
    for (const Change& change : changes) {
        // Final values are compared, so a repeated change is judged by its outcome. A change that
        // restores the loaded value passes even when that value is outside the rules.
        const bool same = std::visit([&](auto member) { return loaded.*member == changed.*member; },
                                     change.key->field);
        if (same) continue;
        // The rule text follows the key's name, giving messages such as "section.key takes 0..5".
        const std::optional<std::string> refused =
            TextCapacity(*change.key) == 0 ? RefusedNumber(change.key->name, change.number)
                                           : RefusedText(change.key->name, change.text);
        if (refused)
            return std::string(change.section) + "." + std::string(change.key->name) + " takes " +
                   *refused;
    }
    // The raw file is read again because the loader cut long texts to their field and so hid their
    // original length.
    const std::optional<IniFile> file = IniFile::Read(settingsFile);
    if (!file) return std::nullopt;  // the write reports it
    for (const ConfigSection& section : ConfigSections()) {
        // Only sections about to be rewritten matter; a long text in an untouched section stays as
        // it is.
        if (!(flags & section.flag)) continue;
        for (const ConfigKey& key : section.saveOrder) {
            if (key.protectedPassword) continue;  // the file holds its protected form
            const std::size_t capacity = TextCapacity(key);
            if (capacity == 0) continue;
            const std::optional<std::string_view> stored = file->Find(section.name, key.name);
            // A stored text of 40 bytes for a 32-byte field would be written back as 32 bytes, so
            // the whole put is refused.
            if (stored && stored->size() > capacity)
                return std::string(section.name) + "." + std::string(key.name) +
                       " in the settings file is longer than the " + std::to_string(capacity) +
                       " bytes it holds; writing " + std::string(section.name) +
                       " would cut it short";
        }
    }
    return std::nullopt;
}

std::optional<std::string> ReadInput(const std::string& name) {
    if (name == "-") {
        // Reads standard input to its end. Only a hard stream error (badbit) counts as failure;
        // reaching end-of-file does not.
        std::string bytes((std::istreambuf_iterator<char>(std::cin)),
                          std::istreambuf_iterator<char>());
        if (std::cin.bad()) return std::nullopt;
        return bytes;
    }
    return ReadWholeFile(name);
}

// Settings identification, the byte-order-mark strip and Load, as opening the settings does.
struct OpenedSettings {
    SettingsIdentity identity;
    CameraConfig config;
};

// Reading leaves the card as it is: a write-protected card is read like any other, and a
// byte-order mark is skipped in memory instead of being stripped from the file.
std::optional<OpenedSettings> OpenSettings(const std::string& root, std::string& error) {
    // Read use needs no write access, unlike the identification CameraPut does for itself.
    std::optional<SettingsIdentity> identity = IdentifySettings(root, SettingsUse::Read);
    if (!identity) {
        error =
            "the card's camera is not one whose settings this viewer knows (version file "
            "missing, unreadable, or another model)";
        return std::nullopt;
    }
    const std::filesystem::path settingsFile = SettingsFilePath(root);
    std::optional<CameraConfig> config =
        LoadCameraConfig(settingsFile, identity->descriptor.firmwareVersion);
    if (!config) {
        error = "cannot read the camera's settings file " + settingsFile.string();
        return std::nullopt;
    }
    return OpenedSettings{std::move(*identity), *config};
}

int CameraIdentify(const std::string& root) {
    if (!IsDirectory(root)) return Failure("no such card folder: " + root);
    std::optional<CardIdentity> identity = IdentifyCard(root);
    // An all-empty object is printed first, so standard output holds one JSON object even when
    // identification fails.
    CardIdentity shown = identity.value_or(CardIdentity{});
    PrintJson({{"identified", identity.has_value()},
               {"firmware", shown.firmware},
               {"model", shown.model},
               {"language", shown.language},
               {"option", shown.option}});
    if (!identity)
        return Failure(root +
                       ": no camera identified (the card's version file is missing, unreadable "
                       "or names no model)");
    return 0;
}

int CameraGet(const std::string& root, bool showPassword) {
    if (!IsDirectory(root)) return Failure("no such card folder: " + root);
    std::string error;
    std::optional<OpenedSettings> opened = OpenSettings(root, error);
    if (!opened) {
        // Printed before failing, so a caller reading standard output still receives an object.
        PrintJson({{"accepted", false}});
        return Failure(error);
    }
    const int firmware = opened->identity.descriptor.firmwareVersion;
    // These four members are the ones kDescriptiveMembers lists, so put ignores them when this
    // output is fed back.
    Json object = {{"accepted", true},
                   {"title", opened->identity.title},
                   {"version", firmware},
                   {"voiceHidden", opened->identity.descriptor.voiceRecordHidden}};
    for (const ConfigSection& section : ConfigSections())
        object[std::string(section.name)] =
            SectionJson(section, opened->config, firmware, showPassword);
    PrintJson(object);
    return 0;
}

int CameraPut(const std::string& root, const std::string& inputName) {
    if (!IsDirectory(root)) return Failure("no such card folder: " + root);
    std::optional<std::string> input = ReadInput(inputName);
    if (!input) return Failure("cannot read " + inputName);
    std::string error;
    std::optional<std::vector<Json>> objects = ParseJsonSequence(*input, error);
    if (!objects) return Failure("not JSON: " + error);

    // Everything is checked before the card is touched.
    std::optional<SettingsIdentity> identity = IdentifySettings(root);
    if (!identity)
        return Failure(
            "the card's camera is not one whose settings can be edited (version "
            "file missing, not writable, or another model)");
    const int firmware = identity->descriptor.firmwareVersion;
    // CheckInput needs the firmware version from identification, so it runs afterwards.
    std::optional<std::vector<Change>> changes = CheckInput(*objects, firmware, error);
    if (!changes) return Failure(error);

    std::optional<OpenedSettings> opened = OpenSettings(root, error);
    if (!opened) return Failure(error);
    // The settings are loaded afresh; loaded keeps the unchanged record for the comparisons after
    // Apply.
    const CameraConfig loaded = opened->config;
    for (const Change& change : *changes) Apply(change, opened->config);
    // Sections are flagged by comparing values, not by what the input named, so resending get's
    // output unchanged flags none.
    unsigned flags = 0;
    for (const ConfigSection& section : ConfigSections())
        if (SectionChanged(section, loaded, opened->config)) flags |= section.flag;
    if (std::optional<std::string> refused =
            RefusedChange(*changes, loaded, opened->config, flags, SettingsFilePath(root)))
        return Failure(*refused);
    // The file is rewritten line by line: a byte-order mark must not stay before its first one.
    if (flags != 0 && !StripByteOrderMark(SettingsFilePath(root)))
        return Failure("cannot read the camera's settings file " + SettingsFilePath(root).string());
    // SaveCameraConfig leaves the file unchanged when it fails, so the message can say so.
    if (!SaveCameraConfig(SettingsFilePath(root), opened->config, flags, firmware))
        return Failure("cannot write the camera's settings file " +
                       SettingsFilePath(root).string() + "; it is unchanged");

    // Lists section names in ConfigSections order; an empty array means no value changed.
    Json written = Json::array();
    for (const ConfigSection& section : ConfigSections())
        if (flags & section.flag) written.push_back(section.name);
    PrintJson({{"written", written}});
    return 0;
}

int EncodePasswordText(const std::string& value) {
    PlainPassword plain;
    // Assign cuts on a UTF-8 boundary, so the reported size is the bytes actually kept and may be
    // below kPlainPasswordBytes.
    if (!plain.Assign(value))
        Warn("password cut to " + std::to_string(plain.view().size()) +
             " bytes (it holds at most " + std::to_string(kPlainPasswordBytes) + ")");
    std::string text;
    // Any non-zero result is reported as the cipher being unavailable.
    if (EncodePassword(plain, text) != 0) return Failure("the cipher is not available");
    PrintJson({{"protected", text}});
    return 0;
}

int DecodePasswordText(const std::string& value) {
    PlainPassword plain;
    // Any non-zero result from DecodePassword is reported as a malformed protected form.
    if (DecodePassword(value, plain) != 0)
        return Failure("not a protected password: 64 hexadecimal digits expected");
    PrintJson({{"password", plain.view()}});
    return 0;
}

struct CameraOptions {
    std::string root;
    bool showPassword = false;
    std::string input;
};

// A password subcommand's one argument. It may begin with "-" (a password is any text), so a
// word CLI11 does not know as an option is taken too; "--" before it also works.
struct PasswordArgument {
    std::string value;
    CLI::App* command = nullptr;
    CLI::Option* positional = nullptr;

    // "encode abc" fills the positional and leaves no extras, giving "abc". "encode -- -v" fills
    // it and leaves only "--". "encode -v" leaves the positional empty, with "-v" as the one extra
    // word. Two words, or a filled positional plus any other word, give nothing.
    std::optional<std::string> Take() const {
        std::vector<std::string> extra = command->remaining();
        if (positional->count() > 0) {
            // CLI11 leaves the "--" that ended the options among the unknown words.
            if (extra.empty() || (extra.size() == 1 && extra.front() == "--")) return value;
            return std::nullopt;
        }
        if (extra.size() != 1) return std::nullopt;
        return extra.front();
    }
};

CLI::App* AddPasswordAction(CommandLine& line, CLI::App& password, const std::string& name,
                            const std::string& description, const std::string& argument,
                            int (*action)(const std::string&)) {
    // Held by a shared_ptr and captured by the callback, so it lives as long as the command. The
    // callback reads command and positional only when it runs, after both have been set below.
    auto taken = std::make_shared<PasswordArgument>();
    taken->command = line.Add(password, name, description, [taken, action, name, argument] {
        std::optional<std::string> value = taken->Take();
        if (!value) return UsageError("password " + name + " needs exactly one " + argument);
        return action(*value);
    });
    taken->positional = taken->command->add_option(argument, taken->value, "");
    // Without allow_extras, CLI11 would reject an unknown option-like word instead of leaving it
    // for Take.
    taken->command->allow_extras();
    return taken->command;
}

}  // namespace

void AddCameraCommands(CommandLine& line) {
    // One CameraOptions serves identify, get and put; each of them binds its own ROOT to the same
    // root member.
    auto options = std::make_shared<CameraOptions>();
    CLI::App* camera = line.Add(line.root(), "camera", HelperDescription("camera"));
    CLI::App* command =
        line.Add(*camera, "identify", "Print the camera model and firmware the card names",
                 [options] { return CameraIdentify(options->root); });
    command->add_option("ROOT", options->root, "the card's root folder")->required();

    command = line.Add(*camera, "get", "Print the camera's settings as one JSON object",
                       [options] { return CameraGet(options->root, options->showPassword); });
    command->add_option("ROOT", options->root, "the card's root folder")->required();
    command->add_flag("--show-password", options->showPassword,
                      "print the Wi-Fi password instead of whether one is set");

    command = line.Add(*camera, "put", "Change settings from JSON objects (as get prints them)",
                       [options] { return CameraPut(options->root, options->input); });
    command->add_option("ROOT", options->root, "the card's root folder")->required();
    command->add_option("FILE", options->input, "the JSON file, - for standard input")->required();

    CLI::App* password = line.Add(line.root(), "password", HelperDescription("password"));
    AddPasswordAction(line, *password, "encode", "Print the protected form of a password", "TEXT",
                      EncodePasswordText)
        ->footer("TEXT may begin with -; write -- before a TEXT that is an option's name.");
    AddPasswordAction(line, *password, "decode", "Print the password of a protected form", "HEX",
                      DecodePasswordText);
}

}  // namespace kx::cli
