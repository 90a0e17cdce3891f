#include "fuzz_support.hpp"

#include <stdio.h>

#include <cstdlib>
#include <vector>

namespace fuzz {

std::string scratch_file(const std::string& name) {
    static const std::string directory = [] {
        char path[] = "/tmp/vcv-fuzz-XXXXXX";
        if (mkdtemp(path) == nullptr) {
            fail("cannot make a scratch directory");
        }
        return std::string(path);
    }();
    return directory + "/" + name;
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
