#include "platform/interruption.hpp"

#include <signal.h>

#include <atomic>

namespace platform {

namespace {

std::atomic<bool> arrived{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

void note_interruption(int) {
    arrived.store(true);
}

}  // namespace

void watch_interruptions() {
    struct sigaction action {};
    action.sa_handler = note_interruption;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // a second signal is not caught
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal_number, &action, nullptr);
    }
}

bool interrupted() {
    return arrived.load();
}

}  // namespace platform
