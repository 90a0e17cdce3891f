// A directory read once: its entries in byte order of their names, with a
// case-blind index, so that every lookup of a name the tools build costs a
// search in memory, not another reading of the directory. Every service
// takes the directory it works on; none uses the current directory
// implicitly.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/result.hpp"

namespace platform {

enum class EntryKind {
    regular,    // a regular file (a symbolic link to one counts as one)
    directory,  // a directory, or a link to one
    dangling,   // a symbolic link to nothing
    other,      // a FIFO, a device, a socket
};

struct Entry {
    std::string name;  // the name as on disk
    EntryKind kind = EntryKind::other;
    std::uint64_t size = 0;  // size in bytes, for a regular file
};

class Directory {
  public:
    // Reads the directory at `path` ("." is the current one); the reason
    // when it cannot be read.
    static Result<Directory> read(const std::string& path);

    const std::string& path() const { return path_; }
    // The path of `name` inside the directory.
    std::string path_of(const std::string& name) const;

    // Every entry but "." and "..", in byte order of the names.
    const std::vector<Entry>& entries() const { return entries_; }

    // The entry named exactly `name`; nullptr when there is none.
    const Entry* find(const std::string& name) const;

    // The entries whose names equal `name` ignoring letter case, in byte
    // order; empty when there is none.
    std::vector<const Entry*> variants(const std::string& name) const;

    // The entry a tool opens for the name it built: the entry of exactly
    // that name, otherwise the first, in byte order, that equals it ignoring
    // letter case; nullptr when there is none.
    const Entry* resolve_entry(const std::string& name) const;

    // The name to open or create for `name`: the resolved entry's name, or
    // `name` itself when there is none (the file is then to be created).
    std::string resolve(const std::string& name) const;

    // The regular files whose names do not begin with '.' and end in
    // `extension` in any letter case, in byte order.
    std::vector<const Entry*> files_with_extension(const std::string& extension) const;

  private:
    std::string path_;
    std::vector<Entry> entries_;
    std::map<std::string, std::vector<std::size_t>> by_folded_name_;  // indices, in byte order
};

// Makes the directory `path`, with its parents, unless it is there already.
// The reason when it cannot be made, or when `path` is something else.
Status make_directory(const std::string& path);

// The extension of a file name, without its dot ("wav" of "apa1BK.wav");
// empty when the name has none, or only a leading dot (".nascosto").
std::string extension_of(const std::string& name);

// A file name without its extension ("apa1BK" of "apa1BK.wav").
std::string stem_of(const std::string& name);

// True when `path` names something that is not a directory (a file, say),
// so that no directory can be made there.
bool exists_as_other(const std::string& path);

// Why a table at `path` must not be written there: the entry is not a
// regular file of its own (a symbolic link, a FIFO, a directory, a
// device), which writing or renaming would follow, wait on or replace.
// Done when it may be: there is nothing, or a regular file.
Status may_hold_a_table(const std::string& path);

struct FoundFile {
    std::string name;    // the name as on disk
    std::uint64_t size;  // size in bytes
};

// The files of a directory whose names end in a given extension, one at a
// time, in byte order of the names, so that a run over the same directory
// always takes the files in the same order.
class DirectorySearch {
  public:
    // Starts on the regular files of `directory` (links followed) whose
    // names do not begin with '.' and end in `extension` in any letter
    // case; false when none matches.
    bool first(const Directory& directory, const std::string& extension);
    // Moves to the next file; false when none is left.
    bool next();
    // The file the search stands on; nullptr when first() found none.
    const FoundFile* current() const;

  private:
    std::vector<FoundFile> found_;
    std::size_t position_ = 0;
};

}  // namespace platform
