// Opening the files the tools read: by their case-blind name, as raw bytes.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/directory.hpp"
#include "platform/result.hpp"

namespace platform {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// An open input file, closed when it goes out of scope.
using InputFile = std::unique_ptr<std::FILE, CloseFile>;

// Opens `name` in `directory`, resolved as Directory::resolve does, for
// reading bytes as stored; empty when it cannot be opened or is not a
// regular file (a directory, a FIFO, a device): the tools treat such a file
// as missing, and never wait on it. The exact name is tried first, so a
// file written after the directory was read is found too.
InputFile open_input(const Directory& directory, const std::string& name);

// The bytes left from where `file` stands to its end, as its length says;
// 0 when it is not known.
std::size_t bytes_left(std::FILE* file);

// The same, resolved once, for a file that must be the directory's own: a
// symbolic link is refused as not a regular file, never followed.
InputFile open_input_not_linked(const Directory& directory, const std::string& name);

// The whole of the regular file `name` in `directory` (found as
// open_input finds it), or of the file at `path`; why not, when it is not
// there, is no regular file (never waited on) or cannot be read to its end.
Result<std::string> read_whole_file(const Directory& directory, const std::string& name);
Result<std::string> read_whole_file(const std::string& path);

// What read_bytes took from a file.
struct Bytes {
    std::string bytes;
    bool more = false;    // the file goes on past the limit
    bool failed = false;  // a read failed before the end or the limit
};

// The bytes of `file` from where it stands to its end, or to `limit` bytes
// when it is longer. The string is sized once from the file's length, so
// that a large file is held once and not in copies as it grows.
Bytes read_bytes(std::FILE* file, std::size_t limit);

}  // namespace platform
