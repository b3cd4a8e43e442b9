/*
 * Turns resource paths into files and keeps the results in one process-wide cache. Sprites and
 * clips are looked for under the root alone, while fonts and catalogues go through the built roots
 * in order of preference. Loading a sprite means finding its PNG, reading the size from the header
 * and applying its line of sprites.meta; no pixels are decoded here. Lookups go against the root
 * that SetRoot stored, and setting it drops all that was cached under the previous one.
 */
#include "Resources.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Messages.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct SpriteMeta {
    float scale = 1;
    float border[4] = {0, 0, 0, 0};
};

// The meta map is keyed by bare sprite name, the other three by full resource path. A null pointer
// in those three is a remembered miss, not an unfinished load.
struct Cache {
    std::string root;
    bool metaLoaded = false;
    std::map<std::string, SpriteMeta> meta;
    std::map<std::string, SpritePtr> sprites;
    std::map<std::string, FontPtr> fonts;
    std::map<std::string, ClipPtr> clips;
};

Cache& cache() {
    static Cache c;
    return c;
}

// sprites.meta: one line per sprite, "NAME scale=2 border=L,B,R,T"; '#' starts a comment.
void LoadMeta() {
    Cache& c = cache();
    if (c.metaLoaded) return;
    // Set before the file is opened, so a missing sprites.meta is tried once per root and not at
    // every sprite.
    c.metaLoaded = true;
    std::ifstream in(fs::path(c.root) / "Images" / "sprites.meta");
    std::string line;
    while (std::getline(in, line)) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string name, word;
        // Blank lines, and lines that held only a comment, have no name and are skipped.
        if (!(words >> name)) continue;
        SpriteMeta m;
        while (words >> word) {
            if (word.rfind("scale=", 0) == 0) {
                m.scale = std::stof(word.substr(6));
                // Written as a negated test so that NaN also falls back to 1; LoadSprite divides
                // by this value.
                if (!(m.scale > 0)) m.scale = 1;
            } else if (word.rfind("border=", 0) == 0) {
                std::istringstream parts(word.substr(7));
                std::string v;
                // With fewer than four numbers the remaining borders stay 0, and numbers past the
                // fourth are ignored.
                for (int i = 0; i < 4 && std::getline(parts, v, ','); ++i)
                    m.border[i] = std::stof(v);
            }
        }
        // When a name occurs twice, the later line replaces the earlier one whole.
        c.meta[name] = m;
    }
}

std::string FirstExisting(const fs::path& base, std::initializer_list<const char*> exts) {
    for (const char* e : exts) {
        fs::path p = base;
        // Appends to the name instead of replacing an extension, so a dot inside a resource name
        // survives.
        p += e;
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return "";
}

// Kept apart from the Cache, so SetRoot does not clear it.
std::string& BuiltFallback() {
    static std::string dir;
    return dir;
}

// What the build makes from the sources (the catalogues, the subset fonts): beside the art when
// installed, in "generated" beside the executable's resources link in the build tree, else
// in the fallback folder a program that is never installed names (tests, tools).
std::vector<fs::path> BuiltRoots() {
    // The order is the preference. A root of "/app/resources" gives "/app/resources" and then
    // "/app/generated"; the parent is taken from the text of the path, without resolving links.
    std::vector<fs::path> roots = {fs::path(cache().root),
                                   fs::path(cache().root).parent_path() / "generated"};
    if (!BuiltFallback().empty()) roots.emplace_back(BuiltFallback());
    return roots;
}

// Tries every extension in one root before moving to the next, so a .woff in the first root wins
// over a .ttf in the second.
std::string FirstBuilt(const std::string& path, std::initializer_list<const char*> exts) {
    for (const fs::path& root : BuiltRoots())
        if (std::string f = FirstExisting(root / path, exts); !f.empty()) return f;
    return "";
}

}  // namespace

// Bypasses the cache and leaves path and file empty. pixelsPerUnit stays 1, so layout size and
// pixel size agree. The length of rgba is not compared with w and h.
std::shared_ptr<const Sprite> Sprite::FromPixels(int w, int h, std::vector<uint8_t> rgba) {
    auto s = std::make_shared<Sprite>();
    s->width = w;
    s->height = h;
    s->rgba = std::make_shared<const std::vector<uint8_t>>(std::move(rgba));
    return s;
}

void Resources::SetRoot(std::string dir) {
    Cache& c = cache();
    // Resets metaLoaded too, so the new root's sprites.meta gets read. Sprites, fonts and clips
    // that callers still hold stay alive through their shared pointers.
    c = Cache{};
    c.root = std::move(dir);
}

void Resources::SetBuiltFallback(std::string dir) {
    BuiltFallback() = std::move(dir);
}

const std::string& Resources::Root() {
    return cache().root;
}

bool Resources::HoldsArt(const std::string& folder) {
    std::error_code ec;
    // An empty folder is refused first, since it would otherwise test "Images" relative to the
    // working directory.
    return !folder.empty() && fs::is_directory(fs::path(folder) / "Images", ec) &&
           fs::is_directory(fs::path(folder) / "Fonts", ec);
}

std::string Resources::FindRoot(const std::vector<std::string>& folders) {
    for (const std::string& f : folders)
        if (HoldsArt(f)) return f;
    return "";
}

bool Resources::ReadPngSize(const std::string& file, int& w, int& h) {
    std::ifstream in(file, std::ios::binary);
    // The 24 bytes are the 8-byte signature, the first chunk's length and type (4 each), then
    // width at 16 and height at 20. A shorter file fails the read.
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return false;
    static constexpr unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (head[i] != kSig[i]) return false;
    auto be32 = [&](int at) {
        // PNG stores integers high byte first: 00 00 04 38 is 4 * 256 + 56 = 1080.
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    w = be32(16);
    h = be32(20);
    // A size with its top bit set comes out negative and is refused along with zero. w and h have
    // been overwritten even then.
    return w > 0 && h > 0;
}

SpritePtr Resources::LoadSprite(const std::string& path) {
    Cache& c = cache();
    if (path.empty()) return nullptr;
    if (auto it = c.sprites.find(path); it != c.sprites.end()) return it->second;
    LoadMeta();
    SpritePtr result;
    std::string file = FirstExisting(fs::path(c.root) / path, {".png"});
    int pw = 0, ph = 0;
    if (!file.empty() && ReadPngSize(file, pw, ph)) {
        auto s = std::make_shared<Sprite>();
        s->path = path;
        s->file = file;
        // The folder is dropped for the metadata lookup, so sprites of the same name in different
        // folders share one line.
        std::string name = fs::path(path).filename().string();
        if (auto m = c.meta.find(name); m != c.meta.end()) {
            s->pixelsPerUnit = m->second.scale;
            for (int i = 0; i < 4; ++i)
                s->border[i] = m->second.border[i];
        }
        // Adding 0.5 rounds to the nearest unit: 301 pixels at scale 2 give 150.5, stored as 151.
        s->width = static_cast<int>(pw / s->pixelsPerUnit + 0.5f);
        s->height = static_cast<int>(ph / s->pixelsPerUnit + 0.5f);
        result = s;
    }
    // Misses are stored as well, so a file that appears later is not noticed until the root is set
    // again.
    c.sprites[path] = result;
    return result;
}

std::string Resources::InLanguage(const std::string& path) {
    const std::string& code = CatalogueCode();
    if (code == "en" || path.empty()) return path;
    std::string local = path + "_" + code;
    // The load serves as the existence test; its result is cached, so asking again for the same
    // picture costs no disk access.
    return LoadSprite(local) ? local : path;
}

FontPtr Resources::LoadFont(const std::string& path) {
    Cache& c = cache();
    if (path.empty()) return nullptr;
    if (auto it = c.fonts.find(path); it != c.fonts.end()) return it->second;
    std::string file = FirstBuilt(path, {".ttf", ".otf", ".woff2", ".woff"});
    FontPtr f = file.empty() ? nullptr : std::make_shared<const Font>(Font{path, file});
    c.fonts[path] = f;
    return f;
}

FontPtr Resources::FallbackFont() {
    return LoadFont("Fonts/Fallback-Bold");
}

FontPtr Resources::JapaneseFont() {
    return LoadFont("Fonts/NotoSansJP-Bold");
}

// Searched afresh on each call, in the same root order as the fonts.
std::string Resources::LocaleDir() {
    std::error_code ec;
    for (const fs::path& root : BuiltRoots())
        if (fs::is_directory(root / "locale", ec)) return (root / "locale").string();
    return "";
}

ClipPtr Resources::LoadClip(const std::string& path) {
    Cache& c = cache();
    if (path.empty()) return nullptr;
    if (auto it = c.clips.find(path); it != c.clips.end()) return it->second;
    // When both files exist, the .wav is taken.
    std::string file = FirstExisting(fs::path(c.root) / path, {".wav", ".ogg"});
    ClipPtr clip =
        file.empty() ? nullptr : std::make_shared<const AudioClip>(AudioClip{path, file});
    c.clips[path] = clip;
    return clip;
}

std::vector<std::string> Resources::ListSprites() {
    std::vector<std::string> out;
    std::error_code ec;
    // A missing Images folder leaves the iterator at its end, so the list is empty. Subfolders are
    // not entered.
    for (auto& e : fs::directory_iterator(fs::path(cache().root) / "Images", ec))
        if (e.path().extension() == ".png") out.push_back("Images/" + e.path().stem().string());
    // Directory order is unspecified; sorting makes the list repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
