// Files that belong together, written together: all of them take their
// new contents, or none does and the files there before stay as they were.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory.hpp"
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
// The first file says the group is whole: its older version is taken away
// before any other file is replaced, and it takes its new name last, so
// that even a process killed half way never leaves the first file beside
// a mix of old and new ones.
// A name held by something other than a regular file (a directory, say) is
// refused before anything is renamed. Temporary names begin with '.' and
// end in ".tmp"; each is a new file, never one that existed (a planted
// symbolic link is refused, not followed).
Status write_group(const std::string& directory, const std::vector<NamedBytes>& files);

// The name of a new temporary file beside `name` (a bare name): ".NAME.PID.N.tmp",
// never the same twice, the pattern stale_temporary knows. Create it with
// O_EXCL, so that a name planted before cannot be followed.
std::string temporary_name(const std::string& name);

// True for a temporary file that a group write of a process no longer
// running left behind (killed half way): ".NAME.PID.N.tmp", or
// ".NAME.PID.N.prima.tmp" for an older file kept aside.
bool stale_temporary(const std::string& name);

// The NAME such a stale temporary stood for; nothing for any other name.
std::optional<std::string> temporary_target(const std::string& name);

// Removes the stale temporaries of `directory` whose NAME `own` takes (a
// tool removes those of the files it writes); gives how many there were.
std::size_t remove_stale_temporaries(const Directory& directory,
                                     const std::function<bool(const std::string&)>& own);

// The same, saying on `stream` how many went when some did ("PROGRAM:
// rimossi 3 file provvisori lasciati da un'esecuzione interrotta").
void clear_stale_temporaries(const Directory& directory,
                             const std::function<bool(const std::string&)>& own,
                             const std::string& program, std::FILE* stream);

// Writes one file at `path` the same way: under a temporary name beside it,
// renamed when complete, so that an older file is replaced whole or not at
// all.
Status write_file(const std::string& path, std::string_view bytes);

}  // namespace platform
