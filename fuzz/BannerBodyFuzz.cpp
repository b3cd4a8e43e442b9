// The query's body, as a server may send anything: split it, name the cache file, encode the
// query values. Nothing may crash, and a cache name must always be a safe one.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Assets/Scripts/CrossPromotionBanner.h"
#include "platform/web/CacheDirectory.h"
#include "platform/web/ExecUrlOpener.h"
#include "platform/web/WebRequest.h"

namespace {

bool Safe(const std::string& name) {
    if (name.empty()) return true;
    if (name.size() > velmora::CacheDirectory::kMaxNameLength || name[0] == '.') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            return false;
    return name != "." && name != "..";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string body(reinterpret_cast<const char*>(data), size);
    std::string image, link;
    if (velmora::CrossPromotionBanner::SplitBannerBody(body, image, link)) {
        if (image.empty() || image.find('|') != std::string::npos ||
            link.find('|') != std::string::npos)
            std::abort();
        std::string name = image.substr(image.rfind('/') + 1);
        std::string safe = velmora::CacheDirectory::SafeName(name);
        if (!Safe(safe) || safe != velmora::CacheDirectory::SafeName(name)) std::abort();
        std::string target = velmora::ExecUrlOpener::Translate(link);
        if (!target.empty() && target.rfind("http://", 0) != 0 && target.rfind("https://", 0) != 0)
            std::abort();
    }
    std::string encoded = velmora::UrlEncode(body);
    for (char c : encoded)
        if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("%-._~", c)) std::abort();
    return 0;
}
