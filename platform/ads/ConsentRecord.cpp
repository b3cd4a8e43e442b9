/*
 * Writes a consent record as three key=value lines and reads it back under strict rules. ToText
 * and FromText are the two halves of one format, and both spell a status through StatusWord, so a
 * word changed there changes both. Load reads a bounded file, hands its text to FromText and falls
 * back to a default record whenever that fails, so callers have no error to handle. Save writes
 * ToText's output in one atomic step and reports failure.
 */
#include "platform/ads/ConsentRecord.h"

#include <string_view>

#include "platform/engine/DebugLog.h"
#include "platform/engine/SmallFile.h"

namespace velmora::ads {

namespace {

constexpr size_t kMaxFileSize = 4096;
// A longer list is refused on reading, so whoever fills purposes must stay at or below this or the
// saved answer will not load again.
constexpr size_t kMaxPurposes = 64;

const char* StatusWord(ConsentStatus s) {
    switch (s) {
        case ConsentStatus::NotRequired:
            return "not_required";
        case ConsentStatus::Required:
            return "required";
        case ConsentStatus::Obtained:
            return "obtained";
        case ConsentStatus::Unknown:
            break;
    }
    return "unknown";
}

// Compares against StatusWord instead of keeping a second table. A new status needs its case there
// and a place in this list, or it would be written but refused on reading.
std::optional<ConsentStatus> ParseStatus(std::string_view w) {
    for (ConsentStatus s : {ConsentStatus::Unknown, ConsentStatus::NotRequired,
                            ConsentStatus::Required, ConsentStatus::Obtained})
        if (w == StatusWord(s)) return s;
    return std::nullopt;
}

}  // namespace

std::string ConsentRecord::ToText() const {
    std::string bits;
    for (bool b : purposes)
        bits += b ? '1' : '0';
    return std::string("status=") + StatusWord(status) + "\nchoice=" + choice +
           "\npurposes=" + bits + "\n";
}

// Lines may come in any order, but each key must appear exactly once: a repeated key fails its saw
// test and falls through to the refusal at the end of the chain. Empty text skips the loop and is
// refused by the final check. An empty value passes for choice and purposes, not for status.
std::optional<ConsentRecord> ConsentRecord::FromText(const std::string& text) {
    ConsentRecord r;
    bool sawStatus = false, sawChoice = false, sawPurposes = false;
    std::string_view rest(text);
    while (!rest.empty()) {
        size_t nl = rest.find('\n');
        if (nl == std::string_view::npos) return std::nullopt;  // cut short
        std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl + 1);
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "status" && !sawStatus) {
            auto s = ParseStatus(value);
            if (!s) return std::nullopt;
            r.status = *s, sawStatus = true;
        } else if (key == "choice" && !sawChoice) {
            if (value != "" && value != "consent" && value != "no_consent" && value != "custom")
                return std::nullopt;
            r.choice = std::string(value), sawChoice = true;
        } else if (key == "purposes" && !sawPurposes) {
            if (value.size() > kMaxPurposes) return std::nullopt;
            for (char c : value) {
                if (c != '0' && c != '1') return std::nullopt;
                r.purposes.push_back(c == '1');
            }
            sawPurposes = true;
        } else {
            return std::nullopt;
        }
    }
    if (!sawStatus || !sawChoice || !sawPurposes) return std::nullopt;
    return r;
}

// A missing file is the normal first run and stays silent; the other failures log before starting
// over.
ConsentRecord ConsentRecord::Load(const std::string& file) {
    engine::SmallFile f = engine::ReadSmallFile(file, kMaxFileSize);
    if (f.status == engine::SmallFile::Status::Missing) return {};
    if (f.status == engine::SmallFile::Status::Unopened) {
        engine::DebugLog("Ads: cannot read " + file + "; consent starts over");
        return {};
    }
    if (f.status == engine::SmallFile::Status::Ok)
        if (auto r = FromText(f.text)) return *r;
    engine::DebugLog("Ads: " + file + " is damaged; consent starts over");
    return {};
}

bool ConsentRecord::Save(const std::string& file) const {
    if (engine::WriteFileAtomically(file, ToText())) return true;
    engine::DebugLog("Ads: could not write " + file);
    return false;
}

}  // namespace velmora::ads
