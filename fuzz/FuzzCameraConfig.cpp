// Any bytes as the camera's config.ini, loaded, edited and saved as the settings dialog does:
// a save that fails leaves the file as it was; a save that succeeds reads back as the edited
// record for the sections written and as before for the others, and every line of the file
// other than the written keys stays byte for byte (only appended lines and replaced values
// differ).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "FuzzScratch.h"
#include "camera/CameraConfigFile.h"
#include "camera/CameraConfigKeys.h"
#include "platform/AtomicFile.h"

namespace {

namespace fs = std::filesystem;

struct Line {
    std::string_view text;
    std::string_view ending;
};

// Lines as the INI reader cuts them: at LF, with a CR before it part of the ending.
std::vector<Line> Lines(std::string_view bytes) {
    std::vector<Line> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t newline = bytes.find('\n', start);
        if (newline == std::string_view::npos) {
            lines.push_back({bytes.substr(start), {}});
            break;
        }
        std::size_t textEnd = newline > start && bytes[newline - 1] == '\r' ? newline - 1 : newline;
        lines.push_back(
            {bytes.substr(start, textEnd - start), bytes.substr(textEnd, newline + 1 - textEnd)});
        start = newline + 1;
    }
    return lines;
}

std::string_view Trim(std::string_view text) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// The names a save may write: the flagged sections and their keys for this firmware.
struct Written {
    std::vector<std::string_view> sections;
    std::vector<std::string_view> keys;

    bool HasKey(std::string_view name) const {
        for (std::string_view key : keys)
            if (NamesEqual(key, Trim(name))) return true;
        return false;
    }
    // A line a save appends: a written section's header or a written key with its value.
    bool MayAppend(std::string_view text) const {
        for (std::string_view section : sections)
            if (text.size() == section.size() + 2 && text.front() == '[' && text.back() == ']' &&
                text.substr(1, section.size()) == section)
                return true;
        std::size_t equals = text.find('=');
        return equals != std::string_view::npos && HasKey(text.substr(0, equals)) &&
               text.substr(0, equals) == Trim(text.substr(0, equals));
    }
};

// The same bytes, where a last line without its ending may have gained one (a CR at its end
// then reads as part of that ending).
bool Unchanged(const Line& before, const Line& after) {
    const std::string whole = std::string(after.text) + std::string(after.ending);
    if (whole == std::string(before.text) + std::string(before.ending)) return true;
    return before.ending.empty() &&
           (whole == std::string(before.text) + "\n" || whole == std::string(before.text) + "\r\n");
}

// before's lines are all in after, in order: unchanged (a last line may gain its ending) or,
// for a written key, the same text up to the '=' with another value. Every other line of after
// is one a save appends.
void CheckUntouchedLines(std::string_view before, std::string_view after, const Written& written) {
    const std::vector<Line> old = Lines(before), now = Lines(after);
    std::size_t i = 0, j = 0;
    while (i < old.size() && j < now.size()) {
        const bool sameEnding = old[i].ending == now[j].ending || old[i].ending.empty();
        if (Unchanged(old[i], now[j])) {
            ++i, ++j;
            continue;
        }
        const std::size_t equals = old[i].text.find('=');
        if (sameEnding && equals != std::string_view::npos &&
            Trim(old[i].text).substr(0, 1) != "[" &&
            written.HasKey(old[i].text.substr(0, equals)) &&
            now[j].text.substr(0, equals + 1) == old[i].text.substr(0, equals + 1)) {
            ++i, ++j;
            continue;
        }
        if (!written.MayAppend(now[j].text)) __builtin_trap();
        ++j;
    }
    if (i != old.size()) __builtin_trap();
    for (; j < now.size(); ++j)
        if (!written.MayAppend(now[j].text)) __builtin_trap();
}

// Edits every key of the flagged sections from the edit bytes, as long as they last: integers
// take two bytes, texts a length byte and that many bytes.
void Edit(kx::CameraConfig& config, std::string_view edits, unsigned flags, int firmware,
          Written& written) {
    for (const kx::ConfigSection& section : kx::ConfigSections()) {
        if (!(flags & section.flag)) continue;
        written.sections.push_back(section.name);
        for (const kx::ConfigKey& key : section.saveOrder) {
            if (!kx::KeyPresent(key, firmware)) continue;
            written.keys.push_back(key.name);
            std::visit(
                [&](auto member) {
                    auto& field = config.*member;
                    using Field = std::remove_reference_t<decltype(field)>;
                    if constexpr (kx::IsFixedText<Field>::value) {
                        if (edits.empty()) return;
                        std::size_t length = std::min<std::size_t>(
                            std::uint8_t(edits[0]) % (Field::kCapacity + 8), edits.size() - 1);
                        field.Assign(edits.substr(1, length));
                        edits.remove_prefix(1 + length);
                    } else {
                        if (edits.size() < 2) return;
                        field = static_cast<Field>(std::uint8_t(edits[0]) << 8 |
                                                   std::uint8_t(edits[1]));
                        edits.remove_prefix(2);
                    }
                },
                key.field);
        }
    }
}

// The record as a file can hold it: a text ends at its first zero byte, and a password that
// starts with one is no password.
kx::CameraConfig AsStored(kx::CameraConfig config) {
    for (const kx::ConfigSection& section : kx::ConfigSections())
        for (const kx::ConfigKey& key : section.saveOrder)
            std::visit(
                [&](auto member) {
                    auto& field = config.*member;
                    using Field = std::remove_reference_t<decltype(field)>;
                    if constexpr (kx::IsFixedText<Field>::value) {
                        if (key.protectedPassword) {
                            if (field.empty()) field = Field{};
                        } else {
                            field.Assign(std::string(field.view()));
                        }
                    }
                },
                key.field);
    return config;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // First byte: the sections to save and the firmware; second: how many edit bytes follow.
    const unsigned flags = data[0] & 0x0F;
    const int firmware = data[0] & 0x10 ? 1001 : 1000;
    const std::size_t editSize = std::min<std::size_t>(data[1], size - 2);
    const std::string_view edits(reinterpret_cast<const char*>(data) + 2, editSize);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2 + editSize,
                                 size - 2 - editSize);

    const kx::fuzz::ScratchRun scratch;
    const fs::path file = scratch.folder() / "config.ini";
    if (!kx::ReplaceFileAtomically(file, bytes)) std::abort();
    // The dialog drops a byte-order mark before it loads, and refuses a file it cannot read.
    if (!kx::StripByteOrderMark(file)) return 0;
    const std::string stripped = kx::ReadWholeFile(file).value_or("?");
    const std::string_view expectedStripped =
        bytes.starts_with(kx::kByteOrderMark) ? bytes.substr(kx::kByteOrderMark.size()) : bytes;
    if (stripped != expectedStripped) __builtin_trap();

    const std::optional<kx::CameraConfig> loaded = kx::LoadCameraConfig(file, firmware);
    if (!loaded) __builtin_trap();
    kx::CameraConfig edited = *loaded;
    Written written;
    Edit(edited, edits, flags, firmware, written);

    if (!kx::SaveCameraConfig(file, edited, flags, firmware)) {
        if (kx::ReadWholeFile(file) != stripped) __builtin_trap();
        return 0;
    }
    const std::string saved = kx::ReadWholeFile(file).value_or("?");
    CheckUntouchedLines(stripped, saved, written);

    // The written sections read back as edited, the others as they were.
    kx::CameraConfig expected = *loaded;
    for (const kx::ConfigSection& section : kx::ConfigSections())
        if (flags & section.flag)
            for (const kx::ConfigKey& key : section.saveOrder)
                if (kx::KeyPresent(key, firmware))
                    std::visit([&](auto member) { expected.*member = edited.*member; }, key.field);
    const std::optional<kx::CameraConfig> reread = kx::LoadCameraConfig(file, firmware);
    if (!reread || AsStored(*reread) != AsStored(expected)) __builtin_trap();
    return 0;
}
