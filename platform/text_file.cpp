/*
 * Writes text through a stdio stream, turning line feeds into CR LF. print formats and hands its
 * bytes to write; both only note a failure in failed_, and it is close that tells the caller, so
 * its result must be looked at.
 */
#include "platform/text_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <vector>

namespace platform {

TextFile::~TextFile() {
    close();
}

bool TextFile::open(const std::string& name, Mode mode) {
    close();
    // A failure left from an earlier file must not count against this one.
    failed_ = false;
    // This flag alone decides what becomes of an existing file: emptied, refused or written at its
    // end.
    const int how = mode == Mode::create ? O_TRUNC : mode == Mode::create_new ? O_EXCL : O_APPEND;
    // Not blocking, so that a FIFO planted in the table's name cannot make
    // the run wait; whatever is not a regular file is refused.
    const int fd =
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | how, 0644);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    start_ = static_cast<long long>(lseek(fd, 0, SEEK_END));
    // From here the stream owns fd and fclose closes it; only when fdopen fails is fd closed by
    // hand.
    file_ = fdopen(fd, mode == Mode::append ? "ab" : "wb");
    if (file_ == nullptr) {
        ::close(fd);
    }
    return file_ != nullptr;
}

void TextFile::print(const char* format, ...) {
    char small[256];
    std::va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so a second pass needs a copy made before it.
    std::va_list again;
    va_copy(again, args);
    // The length leaves out the final NUL: 255 bytes still fit in small, 256 take the second pass.
    int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        failed_ = true;
    } else if (static_cast<std::size_t>(length) < sizeof small) {
        write(std::string_view(small, static_cast<std::size_t>(length)));
    } else {
        std::vector<char> large(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(large.data(), large.size(), format, again);
        write(std::string_view(large.data(), static_cast<std::size_t>(length)));
    }
    va_end(again);
}

void TextFile::write(std::string_view text) {
    if (file_ == nullptr) {
        failed_ = true;
        return;
    }
    std::size_t start = 0;
    // "a\nb" goes out as "a", CR LF, "b". A '\r' already in the text is kept, so callers end lines
    // with '\n' alone.
    while (start < text.size()) {
        std::size_t line_end = text.find('\n', start);
        std::size_t stop = line_end == std::string_view::npos ? text.size() : line_end;
        std::size_t count = stop - start;
        if (count > 0 && std::fwrite(text.data() + start, 1, count, file_) != count) {
            failed_ = true;
        }
        if (line_end != std::string_view::npos && std::fwrite("\r\n", 1, 2, file_) != 2) {
            failed_ = true;
        }
        start = stop + 1;
    }
}

bool TextFile::close() {
    if (file_ == nullptr) {
        return false;
    }
    bool ok = !failed_ && std::fflush(file_) == 0 && std::ferror(file_) == 0;
    if (!ok && start_ >= 0) {
        // What the buffer still holds is dropped with the file's tail.
        const int taken_back = ::ftruncate(fileno(file_), static_cast<off_t>(start_));
        static_cast<void>(taken_back);  // the close below reports the failure either way
    }
    // fclose stands first so that it runs even when ok is already false.
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    return ok;
}

}  // namespace platform
