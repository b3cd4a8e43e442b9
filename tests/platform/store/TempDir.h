// A fresh directory per test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace velmora::testing {

// Owns the directory from construction to destruction. Copying is ruled out because two owners
// would both remove the same path.
class TempDir {
  public:
    // Under the system's temporary folder, or under base when one is given.
    explicit TempDir(const std::string& base = "") {
        std::string pattern =
            (base.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(base)) /
            "velmora-store-XXXXXX";
        // mkdtemp replaces the six X's in place and creates the directory, so pattern holds the
        // real name afterwards. Without a directory no test can run, hence the abort.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~TempDir() {
        // With an error code remove_all does not throw on a file system error, which a destructor
        // must not let out.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// A file that cannot be opened reads as an empty string, so compare the size or the content where
// existence matters.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held before; binary mode writes the bytes as they are.
inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace velmora::testing
