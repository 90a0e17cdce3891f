// Opening the files the tools read: by their case-blind name, as raw bytes.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace platform {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// An open input file, closed when it goes out of scope.
using InputFile = std::unique_ptr<std::FILE, CloseFile>;

// Opens `name`, resolved with resolve_name, for reading bytes as stored;
// empty when it cannot be opened or is not a regular file (a directory, a
// FIFO, a device): the tools treat such a file as missing, and never wait
// on it.
InputFile open_input(const std::string& name);

}  // namespace platform
