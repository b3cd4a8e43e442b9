// Programs the services start are found only in absolute folders of PATH: an empty or relative
// entry, which a shell reads as the working folder, never runs what lies there.
#include "platform/engine/ProgramPath.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(FindProgram, TakesOnlyExecutableFilesInAbsoluteFolders) {
    std::string pattern = (fs::temp_directory_path() / "velmora-path-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    for (const char* folder : {"rel", "abs", "plain", "folder"})
        fs::create_directory(dir / folder);
    for (const char* file : {"velmora-prog", "rel/velmora-prog", "abs/velmora-prog"}) {
        std::ofstream(dir / file) << "#!/bin/sh\n";
        fs::permissions(dir / file, fs::perms(0755));
    }
    std::ofstream(dir / "plain/velmora-prog") << "not executable\n";
    fs::create_directory(dir / "folder/velmora-prog");
    const std::string abs = (dir / "abs").string();
    const fs::path cwd = fs::current_path();
    fs::current_path(dir);
    const char* old = std::getenv("PATH");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;

    struct Case {
        std::string path;
        std::string found;
    } cases[] = {
        {abs, abs + "/velmora-prog"},
        {"/nonexistent::" + abs, abs + "/velmora-prog"},
        {":" + abs, abs + "/velmora-prog"},
        {"rel:" + abs, abs + "/velmora-prog"},
        {"./rel:.:" + abs, abs + "/velmora-prog"},
        {(dir / "plain").string() + ":" + (dir / "folder").string() + ":" + abs,
         abs + "/velmora-prog"},
        {"/nonexistent::", ""},
        {":", ""},
        {".", ""},
        {"rel", ""},
        {"", ""},  // the system's folders, which hold no such program
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("PATH=" + c.path);
        ::setenv("PATH", c.path.c_str(), 1);
        EXPECT_EQ(FindProgram("velmora-prog"), c.found);
    }
    saved ? ::setenv("PATH", saved->c_str(), 1) : ::unsetenv("PATH");
    fs::current_path(cwd);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
