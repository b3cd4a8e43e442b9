/*
 * Turns the list of spins into one text and back, and puts a new spin at its front. Parse is all
 * or nothing: a single bad field rejects the whole text, so a caller never gets half a history.
 * Format and Parse must keep the same field order: time, bet, stops, win.
 */
#include "SpinHistory.h"

#include <charconv>

#include "platform/engine/DateTimeText.h"

namespace velmora {

namespace {

// Splits on `sep`; an empty text has no parts.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    size_t start = 0;
    for (;;) {
        // Without another separator `at` is npos, and substr cuts the oversized length to the rest
        // of the text. A trailing separator yields an empty last part, so "a;" gives "a" and "",
        // which Parse refuses.
        size_t at = text.find(sep, start);
        out.push_back(text.substr(start, at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

// The whole text must be the number: "2x" parses as 2 but stops before the end, so it gives null,
// as does a value too large for T.
template <class T>
std::optional<T> Number(const std::string& text, T lo, T hi) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
        return std::nullopt;
    return v;
}

}  // namespace

std::optional<std::vector<SpinRecord>> SpinHistory::Parse(const std::string& text) {
    if (text.size() > MAX_TEXT) return std::nullopt;
    // Empty text has no entries and gives an empty history, not null.
    std::vector<std::string> entries = Split(text, ';');
    if (entries.size() > MAX_SPINS) return std::nullopt;
    std::vector<SpinRecord> out;
    for (const std::string& entry : entries) {
        std::vector<std::string> f = Split(entry, '|');
        if (f.size() != 4) return std::nullopt;
        SpinRecord r;
        auto time = ParseUtc(f[0]);
        auto bet = Number<int32_t>(f[1], 1, 3);
        auto win = Number<int64_t>(f[3], 0, INT64_MAX);
        std::vector<std::string> stops = Split(f[2], ',');
        if (!time || !bet || !win || stops.size() != size_t(machine::REEL_COUNT))
            return std::nullopt;
        for (int i = 0; i < machine::REEL_COUNT; ++i) {
            auto stop = Number<int32_t>(stops[i], 0, machine::REEL_LENGTH - 1);
            if (!stop) return std::nullopt;
            r.stops[i] = *stop;
        }
        r.time = *time, r.bet = *bet, r.win = *win;
        out.push_back(r);
    }
    return out;
}

std::string SpinHistory::Format(const std::vector<SpinRecord>& spins) {
    std::string out;
    for (size_t k = 0; k < spins.size() && k < MAX_SPINS; ++k) {
        const SpinRecord& r = spins[k];
        if (k) out += ';';
        // The three stops are written out by hand while Parse expects REEL_COUNT of them, so both
        // must change together.
        out += FormatUtc(r.time) + "|" + std::to_string(r.bet) + "|" + std::to_string(r.stops[0]) +
               "," + std::to_string(r.stops[1]) + "," + std::to_string(r.stops[2]) + "|" +
               std::to_string(r.win);
    }
    return out;
}

void SpinHistory::Add(std::vector<SpinRecord>& spins, const SpinRecord& spin) {
    spins.insert(spins.begin(), spin);
    // With ten spins held, the insert makes eleven and this drops the last, the oldest.
    if (spins.size() > MAX_SPINS) spins.resize(MAX_SPINS);
}

}  // namespace velmora
