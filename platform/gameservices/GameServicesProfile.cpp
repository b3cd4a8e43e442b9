/*
 * Converts the player's record to and from a small line-based text and moves it between memory and
 * disk. ToText writes a header, the sign-in flag and name, then one line per score and unlock;
 * FromText reads that back strictly and refuses the whole text at the first flaw. Load builds on
 * FromText and decides what a failed read means: a fresh profile, or nullopt when the file on disk
 * must be left alone.
 */
#include "platform/gameservices/GameServicesProfile.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/engine/DateTimeText.h"
#include "platform/engine/DebugLog.h"
#include "platform/engine/SmallFile.h"

namespace velmora {

namespace {

// Compared as a whole line, so changing it makes every profile already saved count as damaged and
// start afresh.
constexpr std::string_view kHeader = "velmora-gameservices 1";
constexpr std::string_view kScore = "score.", kUnlocked = "unlocked.";
// A hand-edited profile must not make the screens slow: the file, its lines and names are capped.
constexpr size_t kMaxFileSize = 64 << 10;
constexpr size_t kMaxLines = 512;
// Both byte limits apply after unescaping. A longer id makes the text invalid, while a longer name
// is only shortened.
constexpr size_t kMaxIdBytes = 128;
constexpr size_t kMaxNameBytes = 64;

// The first max bytes of a UTF-8 text, not cutting a character in two.
std::string CutUtf8(std::string s, size_t max) {
    if (s.size() <= max) return s;
    // s[end] is the first byte dropped. If it is a continuation byte (10xxxxxx) the cut falls
    // inside a character, so it moves back to that character's first byte: with max 64 and a
    // three-byte character at 63, the result is 63 bytes.
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        --end;
    s.resize(end);
    return s;
}

// ASCII ranges instead of isalnum, so the locale has no say. '%' is not in the set, so Escape
// encodes it too and Unescape can tell it from an escape.
bool Plain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

// Ids and the name come from outside; escaping keeps '=' and line breaks out of the syntax.
std::string Escape(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : s) {
        if (Plain(c)) {
            out += c;
        } else {
            // Unsigned before the shift, since a negative char would index outside kHex. '='
            // (0x3D) becomes %3D.
            auto u = static_cast<unsigned char>(c);
            out += '%', out += kHex[u >> 4], out += kHex[u & 15];
        }
    }
    return out;
}

// The inverse of Escape; a bare character that Escape would have encoded makes the result nullopt.
std::optional<std::string> Unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (Plain(s[i])) {
            out += s[i];
            continue;
        }
        // An escape needs two characters after the '%', so a text ending in "%2" is refused.
        if (s[i] != '%' || i + 2 >= s.size()) return std::nullopt;
        int value = 0;
        auto [p, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, value, 16);
        // The end check catches a half-read escape: in "%4G" from_chars stops after the 4.
        if (ec != std::errc() || p != s.data() + i + 3) return std::nullopt;
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

}  // namespace

std::string GameServicesProfile::ToText() const {
    std::string out(kHeader);
    out += "\nsigned_in=";
    out += signedIn ? "true" : "false";
    out += "\nplayer=" + Escape(playerName) + "\n";
    for (auto& [id, score] : bestScores)
        out += std::string(kScore) + Escape(id) + "=" + std::to_string(score) + "\n";
    // The time is written unescaped, and FromText takes it back only if ParseUtc accepts it.
    for (auto& [id, when] : unlockedAt)
        out += std::string(kUnlocked) + Escape(id) + "=" + when + "\n";
    return out;
}

std::optional<GameServicesProfile> GameServicesProfile::FromText(const std::string& text) {
    GameServicesProfile p;
    std::string_view rest = text;
    bool first = true, sawSignedIn = false, sawPlayer = false;
    if (text.size() > kMaxFileSize) return std::nullopt;
    for (size_t lines = 0; !rest.empty(); ++lines) {
        if (lines > kMaxLines) return std::nullopt;
        size_t nl = rest.find('\n');
        if (nl == std::string_view::npos) return std::nullopt;  // a cut-off last line
        std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl + 1);
        if (first) {
            if (line != kHeader) return std::nullopt;
            first = false;
            continue;
        }
        // The first '=' splits the line; Escape keeps that character out of ids.
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "signed_in") {
            if (sawSignedIn || (value != "true" && value != "false")) return std::nullopt;
            p.signedIn = value == "true";
            sawSignedIn = true;
        } else if (key == "player") {
            auto name = Unescape(value);
            // A second player line or an empty name is damage, not an override.
            if (sawPlayer || !name || name->empty()) return std::nullopt;
            p.playerName = CutUtf8(*name, kMaxNameBytes);
            sawPlayer = true;
        } else if (key.starts_with(kScore)) {
            auto id = Unescape(key.substr(kScore.size()));
            int64_t score = 0;
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), score);
            // The whole value must be one number in int64 range: "12x" stops short of the end, and
            // a too large number sets ec. A repeated id fails the emplace.
            if (!id || id->empty() || id->size() > kMaxIdBytes || value.empty() ||
                ec != std::errc() || ptr != value.data() + value.size() ||
                !p.bestScores.emplace(*id, score).second)
                return std::nullopt;
        } else if (key.starts_with(kUnlocked)) {
            auto id = Unescape(key.substr(kUnlocked.size()));
            std::string when(value);
            if (!id || id->empty() || id->size() > kMaxIdBytes || !ParseUtc(when) ||
                !p.unlockedAt.emplace(*id, when).second)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // The two fixed keys may stand anywhere after the header, but both must appear; scores and
    // unlocks are optional.
    if (first || !sawSignedIn || !sawPlayer) return std::nullopt;
    return p;
}

std::optional<GameServicesProfile> GameServicesProfile::Load(const std::string& file) {
    using Status = engine::SmallFile::Status;
    engine::SmallFile f = engine::ReadSmallFile(file, kMaxFileSize);
    // The normal first run: no file yet, so no message.
    if (f.status == Status::Missing) return GameServicesProfile{};
    // A link in the profile's place is put aside.
    if (f.status == Status::Unopened && f.err == ELOOP) {
        // rename moves the link itself and leaves its target untouched.
        if (std::rename(file.c_str(), (file + ".notafile").c_str()) == 0)
            engine::DebugLog("GameServices: " + file + " is a link; moved to " + file +
                             ".notafile, starting a fresh profile");
        return GameServicesProfile{};
    }
    // An error number means the system refused the read, so the content may be whole. The caller
    // must not save over it.
    if ((f.status == Status::Unopened || f.status == Status::Bad) && f.err != 0) {
        engine::DebugLog("GameServices: cannot read " + file + " (" + std::strerror(f.err) +
                         "); it is kept as it is and this run's scores and achievements are not "
                         "saved");
        return std::nullopt;
    }
    if (f.status == engine::SmallFile::Status::Ok)
        if (auto p = FromText(f.text)) return *p;
    // Also reached by a read that failed without an error number. The file stays in place until
    // the next Save replaces it.
    engine::DebugLog("GameServices: " + file + " is damaged; starting a fresh profile");
    return GameServicesProfile{};
}

bool GameServicesProfile::Save(const std::string& file) const {
    if (engine::WriteFileAtomically(file, ToText())) return true;
    engine::DebugLog("GameServices: could not write " + file);
    return false;
}

}  // namespace velmora
