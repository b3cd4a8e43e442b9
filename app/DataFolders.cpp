/*
 * Builds lists of candidate paths from the executable's own folder and the install layout. Nothing
 * here checks that a path exists, so the order of a list is the order of preference.
 */
#include "DataFolders.h"

#include <filesystem>

#include "velmora/InstallDirs.h"

namespace velmora::app {

namespace fs = std::filesystem;

namespace {

// Works on the text alone, so "/opt/bin/../share" becomes "/opt/share" without a look at the disk.
std::string Normal(const fs::path& p) {
    return p.lexically_normal().string();
}

}  // namespace

std::string ExecutableDir() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? "" : self.parent_path().string();
}

std::vector<std::string> ArtFolders(bool player) {
    std::vector<std::string> folders;
#ifdef __EMSCRIPTEN__
    // The page preloads the art into the browser's file system there.
    (void)player;
    folders.push_back("/resources");
#else
    fs::path here = ExecutableDir();
    if (!here.empty()) {
        folders.push_back(Normal(here / "resources"));
        folders.push_back(
            Normal(here / (player ? installdirs::kDataFromPlayer : installdirs::kDataFromBin)));
    }
    std::string configured = Normal(installdirs::kDataDir);
    // Both sides are normalised, so a plain comparison keeps the same folder from being listed
    // twice.
    if (folders.empty() || folders.back() != configured) folders.push_back(configured);
#endif
    return folders;
}

std::string ListOfFolders(const std::vector<std::string>& folders) {
    std::string out;
    for (size_t i = 0; i < folders.size(); ++i) {
        // For three folders, index 1 gets ", " and index 2 " or "; two give "a or b".
        if (i) out += i + 1 == folders.size() ? " or " : ", ";
        out += folders[i];
    }
    return out;
}

std::vector<std::string> PlayerPaths() {
    fs::path here = ExecutableDir();
    // An empty folder would make the paths relative to the working directory.
    if (here.empty()) return {};
    return {Normal(here / "velmora_play"),
            Normal(here / installdirs::kPlayerFromBin / "velmora_play")};
}

}  // namespace velmora::app
