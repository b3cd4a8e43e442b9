/*
 * Lists, reads and changes the saved game from the command line. Listing and reading open the
 * store read-only, while a change validates its words, takes the data folder's lock and only then
 * opens the store for writing. Stored text is escaped before it is printed, and messages go to
 * err, so out carries only results. Exit code 2 means refused words, 1 a missing value or a failed
 * change.
 */
#include <algorithm>
#include <ostream>

#include "Tools.h"
#include "platform/store/DataDirLock.h"
#include "platform/store/SqlitePreferenceStore.h"
#include "velmora/Settings.h"

namespace velmora::app {

namespace {

constexpr size_t kMaxKeyBytes = 256, kMaxValueBytes = 65536;

// The cast keeps UTF-8 bytes from 0x80 up out of the test; as signed chars they would be negative
// and count as control characters.
bool HasControl(const std::string& s) {
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// A value stored before values were checked may hold a line break: it is shown, never obeyed.
std::string Shown(const std::string& s) {
    // A line feed is shown as \x0a, from 0x0a >> 4 = 0 and 0x0a & 15 = 10. The backslash itself is
    // doubled, so an escape can be told from the same characters in the stored text.
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '\\') {
            out += c == '\\' ? "\\\\" : std::string{'\\', 'x', kHex[u >> 4], kHex[u & 15]};
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

int RunPrefs(const Options& o, std::ostream& out, std::ostream& err) {
    const auto& a = o.args;
    bool ok = (a.size() == 1 && a[0] == "list") || (a.size() == 2 && a[0] == "get") ||
              (a.size() == 3 && a[0] == "set");
    if (!ok) {
        err << "usage: velmora prefs list | get KEY | set KEY VALUE [--data-dir DIR]\n";
        return 2;
    }
    auto log = [&err](const std::string& line) { err << line << "\n"; };
    if (a[0] != "set") {
        // Reading needs no lock: it changes nothing and may run beside the game.
        auto store = SqlitePreferenceStore::Open(o.dataDir, settings::kStoreKeyFile, log,
                                                 SqlitePreferenceStore::Access::kReadOnly);
        if (a[0] == "get") {
            // A missing key differs from an empty value: the first exits with 1, the second prints
            // an empty line and exits with 0.
            auto v = store->Read(a[1]);
            if (!v) {
                err << "no value for " << Shown(a[1]) << "\n";
                return 1;
            }
            out << Shown(*v) << "\n";
            return 0;
        }
        auto keys = store->Keys();
        for (const std::string& key : keys)
            out << Shown(key) << "=" << Shown(store->Read(key).value_or("")) << "\n";
        // The machine's keys are first written by a spin; until then the game plays their defaults.
        static const std::pair<const char*, const char*> kDefaults[] = {
            {"Bet", "1"},    {"Credit", "300"},     {"PlayCount", "0"}, {"Reel", "0|0|0"},
            {"WinAll", "0"}, {"isReview", "False"}, {"isSound", "True"}};
        // binary_search needs the keys in ascending order; in any other order a stored key could
        // be missed and listed as a default too.
        for (auto& [key, value] : kDefaults)
            if (!std::binary_search(keys.begin(), keys.end(), std::string(key)))
                out << "# " << key << "=" << value << " (not stored yet: the default)\n";
        return 0;
    }

    const std::string &key = a[1], &value = a[2];
    // Both checks come before the lock and the store, so a refused key or value touches nothing on
    // disk.
    if (key.empty() || key.size() > kMaxKeyBytes || HasControl(key)) {
        err << "velmora: prefs set: a key is 1 to 256 bytes without control characters\n";
        return 2;
    }
    // An empty value is allowed, unlike an empty key.
    if (value.size() > kMaxValueBytes || HasControl(value)) {
        err << "velmora: prefs set: a value is at most 64 KiB without control characters "
               "(no line breaks or tabs)\n";
        return 2;
    }
    // Declared before the store, so it is destroyed after it and the lock is still held while the
    // store closes.
    std::unique_ptr<DataDirLock> lock;
    std::string why;
    switch (DataDirLock::Acquire(o.dataDir, lock, why)) {
        case DataDirLock::Result::kHeld:
            break;
        case DataDirLock::Result::kTaken:
            err << "velmora: " << why << "; close the game before prefs set\n";
            return 1;
        case DataDirLock::Result::kUnavailable:
            err << "velmora: " << why << "\n";
            return 1;
    }
    auto store = SqlitePreferenceStore::Open(o.dataDir, settings::kStoreKeyFile, log);
    store->Write(key, value);
    // Write's outcome is learned only by asking the store afterwards; without this test a failed
    // save would exit with 0.
    if (!store->AllSaved()) {
        err << "velmora: prefs set: " << key << " was not saved in " << store->DatabasePath()
            << "\n";
        return 1;
    }
    return 0;
}

}  // namespace velmora::app
