#include "fuzz_support.hpp"

#include <stdio.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fuzz {

namespace {

std::string& scratch_directory() {
    static std::string directory;
    return directory;
}

void remove_scratch_directory() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_directory(), ignored);
}

// A directory of its own under TMPDIR (or /tmp), removed when the process
// exits.
const std::string& make_scratch_directory() {
    std::string& directory = scratch_directory();
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vcv-fuzz-XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    if (mkdtemp(path.data()) == nullptr) {
        fail("cannot make a scratch directory");
    }
    directory = path.data();
    std::atexit(remove_scratch_directory);
    return directory;
}

}  // namespace

const std::string& scratch_path() {
    static const std::string& directory = make_scratch_directory();
    return directory;
}

std::string scratch_file(const std::string& name) {
    return scratch_path() + "/" + name;
}

void write_bytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        fail("cannot write a scratch file");
    }
}

std::FILE* open_bytes(const std::uint8_t* data, std::size_t size) {
    // One stream at a time: the buffer is reused by the next call.
    static std::vector<char> buffer;
    buffer.assign(data, data + size);
    buffer.push_back('\0');  // fmemopen needs room, even for no bytes
    std::FILE* file = fmemopen(buffer.data(), size, "rb");
    if (file == nullptr) {
        fail("cannot make a scratch stream");
    }
    return file;
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

}  // namespace fuzz
