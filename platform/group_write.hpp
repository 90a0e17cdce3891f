// Files that belong together, written together: all of them take their
// new contents, or none does and the files there before stay as they were.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace platform {

struct NamedBytes {
    std::string name;        // a bare name inside the directory
    std::string_view bytes;  // the whole contents
};

// Writes every file into `directory`: each first under a temporary name,
// then, once all are complete, renamed over its name. An existing file is
// kept aside (a hard link) until every rename has succeeded, and put back
// when one fails, so that a failure never leaves new files beside old ones.
// A name held by something other than a regular file (a directory, say) is
// refused before anything is renamed. Temporary names begin with '.' and
// end in ".tmp"; each is a new file, never one that existed (a planted
// symbolic link is refused, not followed).
Status write_group(const std::string& directory, const std::vector<NamedBytes>& files);

// Writes one file at `path` the same way: under a temporary name beside it,
// renamed when complete, so that an older file is replaced whole or not at
// all.
Status write_file(const std::string& path, std::string_view bytes);

}  // namespace platform
