/*
 * Turns a signed integer into decimal text with comma-grouped thousands.
 */
#include "Assets/Scripts/Formats.h"

namespace velmora {

std::string FormatN0(int64_t v) {
    // Adding one before negating keeps the lowest int64_t from overflowing.
    uint64_t magnitude = v < 0 ? uint64_t(-(v + 1)) + 1 : uint64_t(v);
    std::string digits = std::to_string(magnitude);
    std::string out;
    int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        if ((n - i - 1) % 3 == 0 && i + 1 < n) out += ',';
    }
    return v < 0 ? "-" + out : out;
}

}  // namespace velmora
