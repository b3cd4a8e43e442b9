// Numbers read from the command line and from scripts: the whole text must be the number, and it
// must be finite and inside the range the caller states.
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace velmora::app {

inline std::optional<double> ParseFinite(std::string_view s, double min, double max) {
    double v = 0;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) ||
        v < min || v > max)
        return std::nullopt;
    return v;
}

template <class T>
std::optional<T> ParseWhole(std::string_view s, T min, T max) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < min || v > max)
        return std::nullopt;
    return v;
}

}  // namespace velmora::app
