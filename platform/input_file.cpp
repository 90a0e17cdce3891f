/*
 * Opens regular files and reads them whole or up to a limit. Each open goes through
 * open_regular(), which leaves its cause in errno: open_input() uses it to decide on a second try,
 * and whole() to word the reason.
 */
#include "platform/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// Opens `path` only when it is a regular file. The open does not block, so
// a FIFO or a device cannot make a run wait; whatever is not a regular file
// is refused as if it did not exist.
InputFile open_regular(const std::string& path, int flags = 0) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | flags);
    if (fd < 0) {
        return InputFile(nullptr);
    }
    struct stat info {};
    // Checked on the descriptor, not the path, so the file judged is the one read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        // Set after close(), which may change errno; whole() words EINVAL as not a regular file.
        errno = EINVAL;
        return InputFile(nullptr);
    }
    InputFile file(fdopen(fd, "rb"));
    // A failed fdopen leaves the descriptor with the caller.
    if (!file) {
        close(fd);
    }
    return file;
}

}  // namespace

std::size_t bytes_left(std::FILE* file) {
    struct stat info {};
    const long at = std::ftell(file);
    // A position past the end gives 0, as the subtraction would wrap to a huge size.
    if (fstat(fileno(file), &info) != 0 || at < 0 || info.st_size < at) {
        return 0;
    }
    return static_cast<std::size_t>(info.st_size - at);
}

InputFile open_input(const Directory& directory, const std::string& name) {
    InputFile file = open_regular(directory.path_of(name));
    // Only ENOENT leads to the case-blind name; an exact name that exists but is refused does not.
    if (file || errno != ENOENT) {
        return file;
    }
    const std::string resolved = directory.resolve(name);
    return resolved == name ? InputFile(nullptr) : open_regular(directory.path_of(resolved));
}

InputFile open_input_not_linked(const Directory& directory, const std::string& name) {
    return open_regular(directory.path_of(directory.resolve(name)), O_NOFOLLOW);
}

namespace {

Result<std::string> whole(InputFile file) {
    if (!file) {
        return Result<std::string>::failure(errno == EINVAL ? "non e' un file regolare"
                                                            : std::strerror(errno));
    }
    Bytes read = read_bytes(file.get(), SIZE_MAX);
    if (read.failed) {
        return Result<std::string>::failure(std::strerror(errno != 0 ? errno : EIO));
    }
    return std::move(read.bytes);
}

}  // namespace

Result<std::string> read_whole_file(const Directory& directory, const std::string& name) {
    return whole(open_input(directory, name));
}

Result<std::string> read_whole_file(const std::string& path) {
    return whole(open_regular(path));
}

Bytes read_bytes(std::FILE* file, std::size_t limit) {
    Bytes read;
    // The length is only a first size: with 4 bytes left and a limit of 10, this reads 4 and the
    // loop asks for 6 more, in case the file has grown or its length is unknown.
    read.bytes.resize(std::min(limit, bytes_left(file)));
    read.bytes.resize(std::fread(read.bytes.data(), 1, read.bytes.size(), file));
    char block[4096];
    while (read.bytes.size() < limit) {
        const std::size_t wanted = std::min(sizeof block, limit - read.bytes.size());
        const std::size_t got = std::fread(block, 1, wanted, file);
        read.bytes.append(block, got);
        if (got < wanted) {
            break;
        }
    }
    read.failed = std::ferror(file) != 0;
    // The probe consumes one byte when the file goes on, so the stream then stands past the limit.
    read.more = !read.failed && read.bytes.size() == limit && std::fgetc(file) != EOF;
    return read;
}

}  // namespace platform
