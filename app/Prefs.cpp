#include <algorithm>
#include <ostream>

#include "Tools.h"
#include "platform/store/SqlitePreferenceStore.h"

namespace velmora::app {

int RunPrefs(const Options& o, std::ostream& out, std::ostream& err) {
    const auto& a = o.args;
    bool ok = (a.size() == 1 && a[0] == "list") || (a.size() == 2 && a[0] == "get") ||
              (a.size() == 3 && a[0] == "set");
    if (!ok) {
        err << "usage: velmora prefs list | get KEY | set KEY VALUE [--data-dir DIR]\n";
        return 2;
    }
    auto store = SqlitePreferenceStore::Open(o.dataDir);
    if (a[0] == "list") {
        auto keys = store->Keys();
        for (const std::string& key : keys)
            out << key << "=" << store->Read(key).value_or("") << "\n";
        // The machine's keys are first written by a spin; until then the game plays their defaults.
        static const std::pair<const char*, const char*> kDefaults[] = {
            {"Bet", "1"},    {"Credit", "300"},     {"PlayCount", "0"}, {"Reel", "0|0|0"},
            {"WinAll", "0"}, {"isReview", "False"}, {"isSound", "True"}};
        for (auto& [key, value] : kDefaults)
            if (!std::binary_search(keys.begin(), keys.end(), std::string(key)))
                out << "# " << key << "=" << value << " (not stored yet: the default)\n";
    } else if (a[0] == "get") {
        auto v = store->Read(a[1]);
        if (!v) {
            err << "no value for " << a[1] << "\n";
            return 1;
        }
        out << *v << "\n";
    } else {
        store->Write(a[1], a[2]);
    }
    return 0;
}

}  // namespace velmora::app
