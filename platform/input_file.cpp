#include "platform/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/names.hpp"

namespace platform {

namespace {

// Opens `name` only when it is a regular file. The open does not block, so
// a FIFO or a device cannot make a run wait; whatever is not a regular file
// is refused as if it did not exist.
InputFile open_regular(const std::string& name) {
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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

InputFile open_input(const std::string& name) {
    // The exact name is tried first; only a name that does not exist is
    // looked for among the case variants of the directory.
    InputFile file = open_regular(name);
    if (file || errno != ENOENT) {
        return file;
    }
    const std::string resolved = resolve_name(name);
    return resolved == name ? InputFile(nullptr) : open_regular(resolved);
}

}  // namespace platform
