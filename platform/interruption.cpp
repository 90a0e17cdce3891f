#include "platform/interruption.hpp"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace platform {

namespace {

std::atomic<int> arrived{0};  // the signal's number
static_assert(std::atomic<int>::is_always_lock_free, "the flag is set from a signal handler");

void note_interruption(int signal_number) {
    arrived.store(signal_number);
}

}  // namespace

void watch_interruptions() {
    struct sigaction action {};
    action.sa_handler = note_interruption;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_RESETHAND);  // a second signal is not caught
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal_number, &action, nullptr);
    }
}

bool interrupted() {
    return arrived.load() != 0;
}

int interrupted_status() {
    return interrupted() ? 128 + arrived.load() : 0;
}

namespace {

// The error of the last whole line that could not be written, by the file
// descriptor it was for (0 to 2, the standard streams); 0 when none failed.
std::atomic<int> lost_lines[3] = {0, 0, 0};

bool lost(std::FILE* out) {
    const int fd = fileno(out);
    if (fd >= 0 && fd < 3) {
        lost_lines[fd] = errno != 0 ? errno : EIO;
    }
    return false;
}

}  // namespace

int whole_line_error(std::FILE* out) {
    const int fd = fileno(out);
    return fd >= 0 && fd < 3 ? lost_lines[fd].load() : 0;
}

bool print_whole_line(std::FILE* out, std::string_view line) {
    if (std::fflush(out) != 0) {
        return lost(out);
    }
    const std::string whole = std::string(line) + "\n";
    if (fileno(out) < 0) {  // a stream in memory: no signal cuts its writes
        return std::fputs(whole.c_str(), out) >= 0 && std::fflush(out) == 0;
    }
    for (std::size_t done = 0; done < whole.size();) {
        const ssize_t written = write(fileno(out), whole.data() + done, whole.size() - done);
        if (written < 0 && errno != EINTR) {
            return lost(out);
        }
        done += written > 0 ? static_cast<std::size_t>(written) : 0;
    }
    return true;
}

}  // namespace platform
