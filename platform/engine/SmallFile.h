// Reading and replacing the small text files the local services keep in the data directory.
// What is found there may have been put there by anyone: a link is never followed, a pipe or
// device in the file's place never blocks, and the size is capped.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

struct SmallFile {
    enum class Status {
        Ok,        // text holds the whole file
        Missing,   // no file of that name
        Unopened,  // it could not be opened: err tells why (ELOOP for a link)
        Bad,       // not a regular file, larger than allowed, or a read failed
    };
    Status status = Status::Missing;
    int err = 0;
    std::string text;
};

SmallFile ReadSmallFile(const std::string& path, size_t maxBytes);

// Writes text to a fresh file beside path, flushes it and renames it over path, so a reader sees
// either the old file or the whole new one. On failure the old file stays and the temporary is
// removed; false then.
bool WriteFileAtomically(const std::string& path, const std::string& text);

}  // namespace engine
