/*
 * Ties an exclusive flock to a movable object that owns the directory's open descriptor, so
 * closing that descriptor releases the lock. take() tries without blocking first and calls back
 * only when it really has to wait; lock_for_run() turns that call and a failure into lines on a
 * stream. An fd_ of -1 means nothing is held.
 */
#include "platform/directory_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

// A lock already held is released before the other's is taken over. Without the self check, a move
// onto itself would close the descriptor it goes on holding.
DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

Result<DirectoryLock> DirectoryLock::take(const std::string& directory,
                                          const std::function<void()>& waiting) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return Result<DirectoryLock>::failure("la cartella " + directory +
                                              " non si apre: " + std::strerror(errno));
    }
    // From here the descriptor has an owner, so the failure returns below close it.
    DirectoryLock lock(fd);
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return lock;
    }
    // EWOULDBLOCK means another open of the directory holds the lock; other errors are reported at
    // once, without waiting.
    if (errno != EWOULDBLOCK) {
        return Result<DirectoryLock>::failure("la cartella " + directory +
                                              " non si blocca: " + std::strerror(errno));
    }
    waiting();
    // No handler of this program restarts a call, so a signal ends the wait.
    if (flock(fd, LOCK_EX) != 0) {
        return Result<DirectoryLock>::failure(
            errno == EINTR
                ? "interrotto mentre aspettava la cartella " + directory
                : "la cartella " + directory + " non si blocca: " + std::strerror(errno));
    }
    return lock;
}

std::optional<DirectoryLock> lock_for_run(const std::string& directory, const std::string& program,
                                          std::FILE* err) {
    Result<DirectoryLock> lock = DirectoryLock::take(directory, [&] {
        std::fprintf(err, "%s: un'altra esecuzione scrive in %s: aspetto che finisca\n",
                     program.c_str(), directory.c_str());
        std::fflush(err);
    });
    if (!lock) {
        std::fprintf(err, "%s: %s\n", program.c_str(), lock.reason().c_str());
        return std::nullopt;
    }
    return std::move(*lock);
}

}  // namespace platform
