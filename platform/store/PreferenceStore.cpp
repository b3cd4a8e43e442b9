/*
 * Turns the text values of a store into typed ones and back. The typed getters and setters go
 * through the virtual Read and Write, so a backend only has to keep text. Numbers are written with
 * std::to_string and read by ParseDecimal, which takes a whole decimal number or nothing.
 */
#include "platform/store/PreferenceStore.h"

#include <charconv>

namespace velmora {
namespace {

// Unlike isspace, this does not depend on the locale and can take a negative char.
bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// " +42 " gives 42 and "-7" gives -7, while "4 2", "0x10" and a lone "+" give nullopt.
template <typename T>
std::optional<T> ParseDecimal(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back()))
        text.remove_suffix(1);
    // from_chars takes '-' but not '+'; the digit check keeps "+-1" out.
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    std::string_view digits = text;
    if (!plus && !digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number out of range ends here: 2147483648 is nullopt as int32_t but parses as int64_t.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int32_t> ParseInt32(std::string_view text) {
    return ParseDecimal<int32_t>(text);
}
std::optional<int64_t> ParseInt64(std::string_view text) {
    return ParseDecimal<int64_t>(text);
}

int32_t PreferenceStore::GetInt(const std::string& key, int32_t def) {
    auto text = Read(key);
    if (!text) return def;
    return ParseInt32(*text).value_or(def);
}

int64_t PreferenceStore::GetLong(const std::string& key, int64_t def) {
    auto text = Read(key);
    if (!text) return def;
    return ParseInt64(*text).value_or(def);
}

std::string PreferenceStore::GetString(const std::string& key, std::string def) {
    auto text = Read(key);
    return text ? std::move(*text) : std::move(def);
}

void PreferenceStore::SetInt(const std::string& key, int32_t value) {
    Write(key, std::to_string(value));
}

void PreferenceStore::SetLong(const std::string& key, int64_t value) {
    Write(key, std::to_string(value));
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    Write(key, value);
}

}  // namespace velmora
