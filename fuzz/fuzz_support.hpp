// Helpers for the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace fuzz {

// A temporary directory made once per process under TMPDIR and removed when
// it exits.
const std::string& scratch_path();

// The path of `name` in a temporary directory made once per process under
// TMPDIR and removed when it exits (the current directory stays as it is:
// libFuzzer reads its corpus from there).
std::string scratch_file(const std::string& name);

// Writes the bytes to the file `path`.
void write_bytes(const std::string& path, const std::uint8_t* data, std::size_t size);

// A stream that delivers the bytes; closed by the caller before the next call.
std::FILE* open_bytes(const std::uint8_t* data, std::size_t size);

// Stops the process with a message: a fuzz target found a broken promise.
[[noreturn]] void fail(const char* what);

}  // namespace fuzz
