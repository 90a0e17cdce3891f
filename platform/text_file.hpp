// Tables are text files whose every line end is stored as CR LF, so that a
// table is the same bytes on every system; nothing is added at the end of
// the file.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

class TextFile {
  public:
    enum class Mode {
        create,      // creates the file, or empties an existing one
        append,      // appends, creating the file when it does not exist
        create_new,  // creates the file; fails when the name exists
    };

    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    // Ending the run with the file still open flushes and closes it, so a
    // partly written row still reaches the disk.
    ~TextFile();

    // Opens `name` as it stands; false when it cannot be opened. A name that
    // is a symbolic link is never opened: a link planted in a shared
    // directory cannot turn the write onto another file. Nor is one that is
    // no regular file (a FIFO is never waited on).
    bool open(const std::string& name, Mode mode);

    // Writes formatted text; each '\n' reaches the file as CR LF.
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes the bytes as they are, with the same line-end rule.
    void write(std::string_view text);

    // Closes the file; true when every write and the close itself succeeded.
    // When one did not (a full disk, a file size limit), what this opening
    // wrote is taken back: the file ends where it ended when opened, so a
    // row is in the table whole or not at all.
    bool close();

  private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    long long start_ = 0;  // the file's size when opened
};

}  // namespace platform
