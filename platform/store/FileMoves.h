// File-system steps of the SQLite store and the notification schedule (target velmora_files).
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

namespace velmora::store_detail {

using Log = std::function<void(const std::string&)>;

// Renames path to "<path>.<tag>-<UTC stamp>" (never over an existing file), and each
// path+suffix that exists to that name+suffix; the new name, or nullopt when nothing moved.
std::optional<std::string> MoveAside(const std::string& path, const std::string& tag,
                                     std::initializer_list<const char*> suffixes = {});

// Makes dir (mode 0700) and its parents when missing; false with why filled on failure.
bool EnsureDirectory(const std::string& dir, std::string& why);

// dir as an absolute path without links (the user's links on the way to it are theirs to keep),
// so that what lies inside is opened by a name no library reads as a URI; dir made absolute
// when it cannot be resolved.
std::string ResolvedDirectory(const std::string& dir);

// Flushes a directory entry change (a new or renamed file) to disk.
void SyncDirectoryOf(const std::string& path);

std::string ErrnoText(int err);

}  // namespace velmora::store_detail
