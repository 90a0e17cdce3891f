// One run at a time in a directory: an exclusive lock on the directory
// itself (flock on it), so that two runs that write there never mix their
// files, and no lock file is ever left behind. The lock goes when the run
// does, however it ends.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "platform/result.hpp"

namespace platform {

class DirectoryLock {
  public:
    DirectoryLock() = default;
    DirectoryLock(DirectoryLock&& other) noexcept;
    DirectoryLock& operator=(DirectoryLock&& other) noexcept;
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    ~DirectoryLock();

    // Takes the lock of `directory`. When another run holds it, calls
    // `waiting` once and waits until that run ends; a signal that comes
    // while it waits ends the wait, with why. The reason when the
    // directory cannot be opened or locked.
    static Result<DirectoryLock> take(const std::string& directory,
                                      const std::function<void()>& waiting);

  private:
    explicit DirectoryLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// The lock of `directory` for a run of `program`: on `err`, a line when it
// has to wait for another run ("PROGRAM: un'altra esecuzione scrive in
// DIRECTORY: aspetto che finisca"), and the reason when the lock cannot be
// had, with nothing given.
std::optional<DirectoryLock> lock_for_run(const std::string& directory, const std::string& program,
                                          std::FILE* err);

}  // namespace platform
