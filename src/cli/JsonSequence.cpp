#include "cli/JsonSequence.h"

#include <sstream>

namespace kx::cli {
namespace {

// Checks one value without keeping it: its nesting depth, and the first error with its place.
class ValueCheck : public nlohmann::json_sax<Json> {
  public:
    explicit ValueCheck(std::size_t start) : start_(start) {}
    const std::string& error() const { return error_; }

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool key(string_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& exception) override {
        // "[json.exception.parse_error.101] parse error at line 1, column 5: <what>": the
        // line and column count from the value's start, so the offset in the text is given.
        std::string what = exception.what();
        const std::size_t colon = what.find(": ");
        if (colon != std::string::npos) what.erase(0, colon + 2);
        error_ = what + " at offset " + std::to_string(start_ + position - 1);
        return false;
    }

  private:
    bool Enter() {
        if (++depth_ <= kMaxJsonDepth) return true;
        error_ = "nested too deeply (more than " + std::to_string(kMaxJsonDepth) + " levels)";
        return false;
    }
    bool Leave() {
        --depth_;
        return true;
    }

    std::size_t start_;
    int depth_ = 0;
    std::string error_;
};

bool IsJsonSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::optional<std::vector<Json>> ParseJsonSequence(std::string_view text, std::string& error) {
    std::istringstream in{std::string(text)};
    std::vector<Json> values;
    while (true) {
        while (IsJsonSpace(in.peek())) in.get();
        if (in.peek() == std::char_traits<char>::eof()) break;
        // One value is checked from the stream, which is left just after it (a value is
        // read in full before the check ends), then parsed from its own text.
        const auto start = static_cast<std::size_t>(in.tellg());
        ValueCheck check(start);
        if (!Json::sax_parse(in, &check, Json::input_format_t::json, false)) {
            error = check.error().empty() ? "not a JSON value at offset " + std::to_string(start)
                                          : check.error();
            return std::nullopt;
        }
        in.clear(in.rdstate() & ~std::ios::failbit);
        const std::size_t end =
            in.tellg() == -1 ? text.size() : static_cast<std::size_t>(in.tellg());
        // A number is only known to end at the character after it, which the check took.
        Json value = Json::parse(text.substr(start, end - start), nullptr, false);
        if (value.is_discarded()) {
            error = "values must be separated by white space at offset " + std::to_string(end - 1);
            return std::nullopt;
        }
        values.push_back(std::move(value));
    }
    if (values.empty()) {
        error = "no JSON value";
        return std::nullopt;
    }
    return values;
}

}  // namespace kx::cli
