#include "platform/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// Opens `path` only when it is a regular file. The open does not block, so
// a FIFO or a device cannot make a run wait; whatever is not a regular file
// is refused as if it did not exist.
InputFile open_regular(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return InputFile(nullptr);
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = EINVAL;
        return InputFile(nullptr);
    }
    InputFile file(fdopen(fd, "rb"));
    if (!file) {
        close(fd);
    }
    return file;
}

}  // namespace

InputFile open_input(const Directory& directory, const std::string& name) {
    InputFile file = open_regular(directory.path_of(name));
    if (file || errno != ENOENT) {
        return file;
    }
    const std::string resolved = directory.resolve(name);
    return resolved == name ? InputFile(nullptr) : open_regular(directory.path_of(resolved));
}

}  // namespace platform
