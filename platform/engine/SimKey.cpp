/*
 * Checks a value against a key's word list or, without one, its inclusive number range, and builds
 * the message for a refusal.
 */
#include "SimKey.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {

std::string SimKey::Check(const std::string& value) const {
    if (choices.empty()) {
        double v = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        // The whole text must be consumed, so "5x" fails; "inf" and "nan" parse but are not
        // finite.
        if (ec == std::errc() && end == value.data() + value.size() && std::isfinite(v) &&
            v >= min && v <= max)
            return "";
        char range[64];
        std::snprintf(range, sizeof range, "%g to %g", min, max);
        return name + " takes a number from " + range;
    }
    std::string words;
    for (const std::string& c : choices) {
        if (c == value) return "";
        words += (words.empty() ? "" : "|") + c;
    }
    return name + " takes " + words;
}

}  // namespace engine
