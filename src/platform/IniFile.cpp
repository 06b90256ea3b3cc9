/*
 * Keeps an INI document as a list of lines, each holding its text and its original ending, so
 * Bytes reproduces the input byte for byte apart from lines that SetString edited or added. Every
 * lookup is a linear scan. FindSection takes the first header whose name matches regardless of
 * ASCII case, SectionEnd stops at the next header, and ParseKeyLine reads each line in between.
 * SetString changes only memory, and Save writes the result through ReplaceFileAtomically. Each
 * profile function reads the whole file again on every call.
 */
#include "platform/IniFile.h"

#include <cstdint>

#include "platform/AtomicFile.h"

namespace kx {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Only ASCII letters fold; bytes above 0x7F are compared as they are.
char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

// Lines split at '\n', and a '\r' just before it goes into the ending: "a\r\nb" gives {"a",
// "\r\n"} and {"b", ""}. Empty input gives no lines, and a final '\n' adds no empty last line.
IniFile IniFile::FromBytes(std::string_view bytes) {
    IniFile file;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t newline = bytes.find('\n', start);
        if (newline == std::string_view::npos) {
            file.lines_.push_back({std::string(bytes.substr(start)), ""});
            break;
        }
        std::size_t textEnd = newline;
        // textEnd > start keeps an empty line from reaching back before its own start.
        if (textEnd > start && bytes[textEnd - 1] == '\r') --textEnd;
        file.lines_.push_back({std::string(bytes.substr(start, textEnd - start)),
                               std::string(bytes.substr(textEnd, newline + 1 - textEnd))});
        start = newline + 1;
    }
    return file;
}

std::optional<IniFile> IniFile::Read(const std::filesystem::path& path) {
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    // Only a missing file gives an empty document; any other status, failed ones included, falls
    // through to ReadWholeFile, whose empty result becomes nullopt.
    if (status.type() == std::filesystem::file_type::not_found) return IniFile{};
    std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return std::nullopt;
    return FromBytes(*bytes);
}

IniFile IniFile::Load(const std::filesystem::path& path) {
    return Read(path).value_or(IniFile{});
}

std::optional<std::string_view> IniFile::SectionName(std::string_view text) {
    std::string_view line = Trim(text);
    // A header needs '[' as its first non-blank character. A missing ']' still counts, the rest of
    // the line being the name, so "[abc" names abc; text after ']' is ignored.
    if (line.empty() || line.front() != '[') return std::nullopt;
    line.remove_prefix(1);
    std::size_t close = line.find(']');
    if (close != std::string_view::npos) line = line.substr(0, close);
    return Trim(line);
}

std::optional<IniFile::KeyLine> IniFile::ParseKeyLine(std::string_view text) {
    std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    // A line starting with '[' is a header even when it holds '=', as in "[a=b]", so it is never
    // also a key.
    if (!Trim(text).empty() && Trim(text).front() == '[') return std::nullopt;
    KeyLine key;
    key.name = Trim(text.substr(0, equals));
    // valueOffset points past the blanks after '=', so SetString can keep them when it replaces
    // the value.
    std::size_t valueStart = equals + 1;
    while (valueStart < text.size() && IsBlank(text[valueStart])) ++valueStart;
    key.valueOffset = valueStart;
    // "k =  v  " gives the name "k" and the value "v".
    key.value = Trim(text.substr(valueStart));
    return key;
}

std::optional<std::size_t> IniFile::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        auto name = SectionName(lines_[i].text);
        if (name && NamesEqual(*name, section)) return i;
    }
    return std::nullopt;
}

// Index of the first line after the section that starts at headerIndex.
std::size_t IniFile::SectionEnd(std::size_t headerIndex) const {
    // A section runs to the next header or the end of the file; lines above the first header
    // belong to no section and are never found.
    std::size_t i = headerIndex + 1;
    while (i < lines_.size() && !SectionName(lines_[i].text)) ++i;
    return i;
}

std::optional<std::string_view> IniFile::Find(std::string_view section,
                                              std::string_view key) const {
    section = Trim(section);
    key = Trim(key);
    auto header = FindSection(section);
    if (!header) return std::nullopt;
    std::size_t end = SectionEnd(*header);
    // The first matching key wins; later duplicates in the same section are ignored.
    for (std::size_t i = *header + 1; i < end; ++i) {
        auto line = ParseKeyLine(lines_[i].text);
        if (line && NamesEqual(line->name, key)) return line->value;
    }
    return std::nullopt;
}

std::string IniFile::GetString(std::string_view section, std::string_view key,
                               std::string_view defaultValue, std::size_t bufferSize) const {
    // At most bufferSize - 1 bytes are kept: "hello" with a bufferSize of 4 gives "hel".
    if (bufferSize == 0) return {};
    std::string_view value = Find(section, key).value_or(defaultValue);
    return std::string(value.substr(0, bufferSize - 1));
}

int IniFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
    auto value = Find(section, key);
    if (!value || value->empty()) return defaultValue;
    std::string_view text = *value;
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::uint32_t magnitude = 0;  // unsigned, so an over-long number wraps without overflow
    for (char c : text) {
        // Reading stops at the first non-digit: "12ab" gives 12, and "-" alone gives 0.
        if (c < '0' || c > '9') break;
        magnitude = magnitude * 10u + static_cast<std::uint32_t>(c - '0');
    }
    // The negation happens in unsigned arithmetic before the cast: "-5" gives 2^32 - 5, which
    // casts to -5.
    if (negative) magnitude = 0u - magnitude;
    return static_cast<int>(magnitude);
}

// New lines reuse the first ending found in the file; an empty document, or one unterminated line,
// gets "\r\n".
std::string IniFile::DefaultEnding() const {
    for (const Line& line : lines_)
        if (!line.ending.empty()) return line.ending;
    return "\r\n";
}

bool IniFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
    // Names are stored trimmed, as they are read.
    section = Trim(section);
    key = Trim(key);
    if (section.empty() || key.empty()) return false;
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    // A key line must not read back as a section line, nor a section name end early.
    if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
        key.front() == '[')
        return false;

    const std::string ending = DefaultEnding();
    auto header = FindSection(section);
    if (!header) {
        // A last line without an ending gets one, so that the new header does not join it on the
        // same line.
        if (!lines_.empty() && lines_.back().ending.empty()) lines_.back().ending = ending;
        lines_.push_back({"[" + std::string(section) + "]", ending});
        lines_.push_back({std::string(key) + "=" + std::string(value), ending});
        return true;
    }

    std::size_t end = SectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        auto line = ParseKeyLine(lines_[i].text);
        if (line && NamesEqual(line->name, key)) {
            // Keep the name, the '=' and the blanks after it exactly as they were.
            lines_[i].text = lines_[i].text.substr(0, line->valueOffset) + std::string(value);
            return true;
        }
    }

    // After the last non-blank line of the section, so blank separators stay below it.
    std::size_t insertAt = end;
    while (insertAt > *header + 1 && Trim(lines_[insertAt - 1].text).empty()) --insertAt;
    // insertAt never drops below the line after the header, so previous is the header or a line of
    // the section; a missing ending there is filled in for the same joining reason as above.
    Line& previous = lines_[insertAt - 1];
    if (previous.ending.empty()) previous.ending = ending;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  {std::string(key) + "=" + std::string(value), ending});
    return true;
}

bool IniFile::ReadsBackAsWritten(std::string_view value) {
    // A value with a line break, or with blanks at either end, reads back differently because
    // reads trim blanks and a break splits the line.
    return !HasLineBreak(value) && Trim(value).size() == value.size();
}

std::string IniFile::Bytes() const {
    std::string bytes;
    for (const Line& line : lines_) {
        bytes += line.text;
        bytes += line.ending;
    }
    return bytes;
}

bool IniFile::Save(const std::filesystem::path& path) const {
    return ReplaceFileAtomically(path, Bytes());
}

std::string ReadProfileString(const std::filesystem::path& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::size_t bufferSize) {
    return IniFile::Load(path).GetString(section, key, defaultValue, bufferSize);
}

int ReadProfileInt(const std::filesystem::path& path, std::string_view section,
                   std::string_view key, int defaultValue) {
    return IniFile::Load(path).GetInt(section, key, defaultValue);
}

bool WriteProfileString(const std::filesystem::path& path, std::string_view section,
                        std::string_view key, std::string_view value) {
    // An existing file that cannot be read must not be replaced by a file of one key.
    std::optional<IniFile> file = IniFile::Read(path);
    if (!file || !file->SetString(section, key, value)) return false;
    return file->Save(path);
}

}  // namespace kx
