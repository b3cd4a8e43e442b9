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
        for (const std::string& key : store->Keys())
            out << key << "=" << store->Read(key).value_or("") << "\n";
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
